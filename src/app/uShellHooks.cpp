/*
 * Hands out the single shared set of seams, built on its first call.
 */
#include "uShellHooks.h"

TShellHooks &Hooks()
{
    static TShellHooks hooks;
    return hooks;
}
