#pragma once

#include "context/AppContext.h"
#include "support/FakePrompter.h"
#include "support/TestApp.h"

#include <QTest>
#include <QWidget>

// A fresh application folder with MASTER, PROJECTS and LANGUAGE, the built-in
// texts, a fake prompter, and a dialog of type Dialog made on them.
template <typename Dialog> struct DialogFixture
{
    DialogFixture()
    {
        if (!context.createAppFolders())
            TestUi::fail(QStringLiteral("cannot create the application folders"));
        context.strings().Load_Default_Strings();
    }

    template <typename T = QWidget> T *control(const char *name) const
    {
        return dialog.template findChild<T *>(QLatin1String(name));
    }

    void showDialog()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    TestAppDir app;
    AppContext context{app.path()};
    FakePrompter prompter;
    Dialog dialog{context, prompter};
};
