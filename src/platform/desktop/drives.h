#pragma once
// Windows drive letters on Linux. The program probes "drives C: to Z:" only to recognise its
// maker's own computer; here those drives are a list of folders given in the environment variable
// QUIRIBO_UNIDADES (separated by ':'), in the order the letters would be probed. Without it there
// are none, so the maker's computer is never recognised.
#include <QList>
#include <QString>
#include <QStringList>

namespace desktop {

QStringList DriveRoots();

// A path on a drive: the root joined with a Windows path, "\Norvale\Ajuda\" on "/mnt/c" giving
// "/mnt/c/Norvale/Ajuda/".
QString OnDrive(const QString& root, const QString& windowsPath);

// What Windows asked of a mapped network drive, asked of the mount table: the mount a path lies on.
// `point` is its mount point (the path's "drive"); `share` the network name of the share behind it
// when the file system is a network one (cifs, smb3, smbfs, nfs, nfs4), written "//server/share"
// whatever the kind ("server:/export" of NFS becomes "//server/export"), else "".
struct Mount {
  QString point;
  QString share;
};
// The path is made absolute and clean first; it need not exist. A table that cannot be read gives
// the root "/" with no share.
Mount MountOf(const QString& path);

// The drives a drive list offers: the root "/" first, then the mount points of disks (file systems
// on a "/dev/…" device) and of network shares, in the table's order, each once.
QList<Mount> Drives();

// The way back from a share's network name: a path written "//server/share/rest" as the folder it
// is mounted at now ("<mount point>/rest"), when one of the table's network mounts is that share
// (names compared without regard to case); any other path, or a share not mounted, as it is.
QString LocalPath(const QString& path);

// The mount table MountOf reads: /proc/self/mounts, or the file given here ("" goes back to it).
void SetMountTable(const QString& file);

}  // namespace desktop
