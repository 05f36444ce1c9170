#include "ui/controls/running_system.h"

#include <QString>
#include <QSysInfo>

namespace ui {

// Qt's Windows build names its kernel so, also under Wine.
bool RunningOnWindows() { return QSysInfo::kernelType() == QLatin1String("winnt"); }

}  // namespace ui
