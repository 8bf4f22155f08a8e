#pragma once

#include <QString>

namespace DefaultStrings {

struct Entry
{
    int index;
    const char16_t *text;
};

// The built-in English texts that the interface shows, in index order. Every
// index not listed holds a single blank.
const Entry *begin();
const Entry *end();

} // namespace DefaultStrings
