#pragma once

#include <QValidator>

// Makes an edit field drop, typed or pasted, every character its XML file could
// not hold (isXmlText), so such text never reaches a document.
class XmlTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
