#include "ParGenAssignment.h"

#include "common/XmlValues.h"
#include "params/ParGenDocument.h"

#include <QStringList>

namespace ParGenAssignment {
namespace {

// The entries of a list as a user may write them.
QString choices(const QStringList &entries)
{
    return QStringLiteral("%1 or 0 to %2").arg(entries.join(QLatin1String(", "))).arg(entries.size() - 1);
}

} // namespace

Result<void> apply(ParGenValues &values, const QString &name, const QString &value)
{
    const auto refuse = [](const QString &reason) { return Result<void>(Failure{reason}); };
    const ParGenDocument::Element *element = ParGenDocument::findElement(name);
    if (!element)
        return refuse(QStringLiteral("%1 is no element of the parameter document.").arg(name));
    if (value.size() > maxValueLength)
        return refuse(QStringLiteral("%1 cannot hold a value of %2 characters: a value has at most %3, as many as "
                                     "the longest PROFINET name of station.")
                          .arg(name)
                          .arg(value.size())
                          .arg(maxValueLength));
    if (!isXmlText(value))
        return refuse(QStringLiteral("%1 cannot hold that value: it has a character that XML cannot hold.").arg(name));
    const bool fixed = std::holds_alternative<std::monostate>(element->field);
    // The port is written back as show prints it; it is no setting.
    if (fixed && value == ParGenDocument::fixedPort)
        return Result<void>::success();
    if (fixed)
        return refuse(QStringLiteral("%1 cannot be set: it is always %2.").arg(name, ParGenDocument::fixedPort));
    const std::optional<QString> stored = ParGenDocument::storedText(*element, value);
    if (stored) {
        ParGenDocument::setText(values, *element, *stored);
        return Result<void>::success();
    }
    if (element->list)
        return refuse(QStringLiteral("%1 cannot hold \"%2\": it takes %3.").arg(name, value, choices(*element->list)));
    return refuse(QStringLiteral("%1 cannot hold \"%2\": it takes 1 or 0.").arg(name, value));
}

} // namespace ParGenAssignment
