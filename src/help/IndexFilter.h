#pragma once

#include <QString>

namespace zorvatel::help {

// The form in which the help index compares keywords with what the user
// types: lower case, every accent dropped, so "rejstrik" finds "Rejstřík".
QString indexKey(const QString &text);

// Whether a keyword begins with what the user typed, in that form.
bool keywordBeginsWith(const QString &keyword, const QString &typed);

} // namespace zorvatel::help
