#pragma once

#include "params/ParGenDocument.h"

#include <QStringList>

class TestAppDir;

// The values of a configuration never saved, then each ELEMENT=TEXT of
// `assignments` as the document stores it. An unknown element fails the test.
ParGenValues parGenValuesWith(const QStringList &assignments);

// A configuration folder (with bin) under PROJECTS whose ParGen.xml holds
// parGenValuesWith(assignments).
void createConfiguration(const TestAppDir &app, const QString &name, const QStringList &assignments);
