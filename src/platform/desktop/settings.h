#pragma once
// The registry of this system: a per-user settings store in place of the Windows registry, kept in
// an INI file (QSettings) in the user's configuration folder and shared by the three programs.
//
// A value is addressed as in the registry: a key "HKEY_CURRENT_USER\Software\..." (the root and
// the path, separated by backslashes) and a value name ("" is the key's default value). Keys and
// names are found without regard to letter case, as the registry finds them.
//
// VB's GetSetting and SaveSetting keep their values where VB kept them:
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>, name <key>.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace desktop {

// The store's file: <configuration folder>/Quiribo/Registro.ini, or the file given here ("" goes
// back to it).
void SetSettingsFile(const QString& file);
QString SettingsFile();

// Loads a registry file in the REGEDIT4 format (Windows-1252, CR LF or LF) into the store:
//   REGEDIT4                              the first line
//   ; comment                             skipped, as are empty lines
//   [HKEY_CURRENT_USER\Software\Key]      the key the following values belong to
//   [-HKEY_CURRENT_USER\Software\Key]     deletes the key with everything below it
//   "Name"="text"  @="text"               a text (\\ and \" stand for \ and "); @ is the default
//   "Name"=dword:0000ea60                 a 32-bit number, 1 to 8 hex digits
//   "Name"=-                              deletes the value
// The file is read whole first, through the door of the programs' own files (no link followed,
// never waiting on a pipe) and only up to kRegistryFileLimit bytes: false, with the store unchanged,
// when it cannot be read or is larger, when a line breaks these rules (other value kinds, such as
// hex:, included), or when the store cannot be written.
bool ImportRegistryFile(const QString& file);

// The same for the content of such a file, read by the caller.
bool ImportRegistry(const QByteArray& content);

// The most a registry file of the programs may hold: the one beside the programs sets a handful of
// values in a few hundred bytes, and an export of a whole branch of settings stays within tens of
// kilobytes, so 256 KB is generous; anything larger is no settings file of theirs.
constexpr qint64 kRegistryFileLimit = 256 * 1024;

// A value of the store: a text, or a number for a dword (read back as its text); invalid when
// absent.
QVariant RegistryValue(const QString& key, const QString& name);

// VB's GetSetting: the text stored for application, section and key, or `fallback` when none is.
QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& fallback = QString());
// VB's SaveSetting. Raises vb::Error 5 when application, section or key is empty, 335 when the
// store cannot be written.
void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& setting);

}  // namespace desktop
