/*
 * Reads one hub channel's value; 0 while no hub exists.
 */
#include "uHubChannelReader.h"

#include "uTerminal.h"

double THubChannelReader::ChannelValue(int Channel) const
{
    return Terminal ? Terminal->Kanal[static_cast<size_t>(Channel)].Value : 0.0;
}
