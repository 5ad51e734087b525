#include "help/IndexFilter.h"

#include "search/QuickSearch.h"

namespace zorvatel::help {

QString indexKey(const QString &text)
{
    return QString::fromStdString(search::QuickSearch::fold(text.toStdString()));
}

bool keywordBeginsWith(const QString &keyword, const QString &typed)
{
    return indexKey(keyword).startsWith(indexKey(typed));
}

} // namespace zorvatel::help
