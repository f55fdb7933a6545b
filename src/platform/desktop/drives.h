#pragma once
// Windows drive letters on Linux. The program probes "drives C: to Z:" only to recognise its
// maker's own computer; here those drives are a list of folders given in the environment variable
// QUIRIBO_UNIDADES (separated by ':'), in the order the letters would be probed. Without it there
// are none, so the maker's computer is never recognised.
#include <QString>
#include <QStringList>

namespace desktop {

QStringList DriveRoots();

// A path on a drive: the root joined with a Windows path, "\Norvale\Ajuda\" on "/mnt/c" giving
// "/mnt/c/Norvale/Ajuda/".
QString OnDrive(const QString& root, const QString& windowsPath);

}  // namespace desktop
