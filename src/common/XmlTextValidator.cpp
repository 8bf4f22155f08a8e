#include "XmlTextValidator.h"

#include "XmlValues.h"

QValidator::State XmlTextValidator::validate(QString &input, int &pos) const
{
    if (isXmlText(input))
        return Acceptable;
    QString before = withoutNonXmlCharacters(QStringView(input).left(pos));
    QString kept = withoutNonXmlCharacters(input);
    // A field of white space only cannot keep a CR either.
    if (!isXmlText(kept)) {
        before.remove(u'\r');
        kept.remove(u'\r');
    }
    input = kept;
    pos = int(before.size());
    return Acceptable;
}
