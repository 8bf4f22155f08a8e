#pragma once

#include <QString>

// The identity of this build: the converter model it configures.
namespace Identity {

inline const QString softwareCode = QStringLiteral("CX40215");
inline const QString hardwareModel = QStringLiteral("GX40215");
// The project's version in CMakeLists.txt, also the packages' version.
inline const QString softwareVersion = QStringLiteral(TALVERO_VERSION);
inline const QString description = QStringLiteral("PROFINET / Modbus Slave - Converter");
inline const QString documentCode = QStringLiteral("DM40215");

} // namespace Identity
