#pragma once

#include <QLineEdit>

// The entry of the PROFINET name of station: typed letters become lower case and
// typing stops at a limit, while a longer or mixed-case name set by the program is
// shown as it is (up to the field's maxLength).
class StationNameEdit : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int typedLimit = 31;

    explicit StationNameEdit(QWidget *parent = nullptr);

private:
    void applyTypingRule();

    QString m_previous; // the text before the user's current edit
};
