// The names of the automation service on the session bus: the broker's
// well-known name, the object paths, the error names and the environment
// variables through which the broker hands a server its registration token,
// its owner and its idle time.
#pragma once

#include <QString>

#include "core/commandline.h"

namespace automation {

inline const QString kBrokerName = QStringLiteral("com.saltfen.Tovrin");
inline const QString kRootPath = QStringLiteral("/com/saltfen/Tovrin");
inline const QString kFileIndexPath = QStringLiteral("/com/saltfen/Tovrin/FileIndex");
inline const QString kResultsPath = QStringLiteral("/com/saltfen/Tovrin/Results");
inline const QString kCriteriaPath = QStringLiteral("/com/saltfen/Tovrin/SearchCriteria");
inline const QString kBrokerInterface = QStringLiteral("com.saltfen.Tovrin.Broker");
inline const QString kCriteriaInterface = QStringLiteral("com.saltfen.Tovrin.SearchCriteria");

inline const QString kErrorBusy = QStringLiteral("com.saltfen.Tovrin.Error.Busy");
inline const QString kErrorFailed = QStringLiteral("com.saltfen.Tovrin.Error.Failed");
inline const QString kErrorServerStartFailed =
    QStringLiteral("com.saltfen.Tovrin.Error.ServerStartFailed");

// Set by the broker for the server it starts; the server removes them from
// its environment at once, so that programs it starts do not inherit them.
inline constexpr char kTokenVariable[] = "TOVRIN_BROKER_TOKEN";
inline constexpr char kOwnerVariable[] = "TOVRIN_AUTOMATION_OWNER";
inline constexpr char kIdleVariable[] = "TOVRIN_AUTOMATION_IDLE";
// The unique name of the broker that started a server: it registers there,
// since the broker may already have given up its well-known name.
inline constexpr char kBrokerVariable[] = "TOVRIN_BROKER_NAME";

// Set by the program that chose the display platform itself (none was asked
// for): an offscreen one then means there is no display at all.
inline constexpr char kPlatformChosenVariable[] = "TOVRIN_AUTOMATION_PLATFORM_CHOSEN";

// The command-line option that starts the automation service.
inline constexpr const char* kAutomationOption = kAutomationStartOption;

}  // namespace automation
