#pragma once

#include <QCoreApplication>
#include <QString>

// The translation context of the texts below the string table.
constexpr char shownTextContext[] = "Talvero";

// A text that code without the string table shows the user, given in English.
// The configurator and talvero-cli install the string table of the chosen
// language as its translator (lang/Translations.h), so it reads in the language
// of the rest of the screen; its English text must be an entry of the table.
inline QString shownText(const char *english) { return QCoreApplication::translate(shownTextContext, english); }
