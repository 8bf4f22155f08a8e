#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Arbitrary strings for property tests of the XML writers, drawn so that the
// interesting characters come often: tab, CR and LF, blanks, the controls and
// non-characters XML 1.0 cannot hold, paired and unpaired surrogates, markup and
// non-ASCII text. A fixed seed makes a failure repeatable.
class ArbitraryText
{
public:
    explicit ArbitraryText(quint32 seed)
        : m_random(seed)
    { }

    QString next()
    {
        QString text;
        const int length = int(m_random.bounded(8));
        for (int i = 0; i < length; ++i)
            text += piece();
        return text;
    }

private:
    QString piece()
    {
        static const QStringList fragments = {
            QStringLiteral("a"),      QStringLiteral(" "),          QStringLiteral("\t"),     QStringLiteral("\r"),
            QStringLiteral("\n"),     QStringLiteral("\r\n"),       QStringLiteral("<"),      QStringLiteral("&amp;"),
            QStringLiteral("]]>"),    QStringLiteral("\""),         QStringLiteral("\u00e8"), QStringLiteral("\u00a0"),
            QStringLiteral("\u3000"), QStringLiteral("\U0001F600"),
        };
        switch (m_random.bounded(6)) {
        case 0:
            return QString(QChar(char16_t(m_random.bounded(0x20)))); // any C0 control
        case 1: {
            static const char16_t odd[] = {0xFFFE, 0xFFFF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFD, 0x7F, 0x85};
            return QString(QChar(odd[m_random.bounded(int(std::size(odd)))]));
        }
        case 2:
            return QString(QChar(char16_t(m_random.bounded(0x10000)))); // any code unit
        default:
            return fragments[m_random.bounded(int(fragments.size()))];
        }
    }

    QRandomGenerator m_random;
};
