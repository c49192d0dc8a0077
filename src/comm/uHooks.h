#pragma once
// The seams through which a lower layer calls a higher one. The higher layer
// fills each at start-up; every seam is registered where it is defined, so
// that one check after start-up can name each seam the program left empty.

#include <functional>
#include <string>
#include <vector>

// Names of the registered seams that are empty now.
std::vector<std::string> EmptyHooks();

// Registers a seam of another shape (an interface pointer, a struct member):
// IsSet tells whether the program has filled it.
class THookCheck {
public:
    THookCheck(std::string Name, std::function<bool()> IsSet);
};

// A seam held as a function; it registers itself when it is defined.
template <class Signature>
class THook : public std::function<Signature> {
public:
    explicit THook(std::string Name) : Check(std::move(Name), [this] { return bool(*this); }) {}
    THook(const THook &) = delete;
    THook &operator=(const THook &) = delete;
    using std::function<Signature>::operator=;

private:
    THookCheck Check;
};
