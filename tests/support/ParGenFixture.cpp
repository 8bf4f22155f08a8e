#include "ParGenFixture.h"

#include "TestApp.h"

ParGenValues parGenValuesWith(const QStringList &assignments)
{
    ParGenValues values = ParGenValues::noFileDefaults();
    for (const QString &assignment : assignments) {
        if (!ParGenDocument::setText(values, assignment.section(u'=', 0, 0), assignment.section(u'=', 1)))
            TestUi::fail(QStringLiteral("no element for the assignment ") + assignment);
    }
    return values;
}

void createConfiguration(const TestAppDir &app, const QString &name, const QStringList &assignments)
{
    app.mkpath(QStringLiteral("PROJECTS/%1/bin").arg(name));
    app.write(QStringLiteral("PROJECTS/%1/ParGen.xml").arg(name), ParGenDocument::toXml(parGenValuesWith(assignments)));
}
