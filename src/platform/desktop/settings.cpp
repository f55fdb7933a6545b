/*
 * Keeps registry-style keys as groups of an INI file and loads REGEDIT4 text into them. An import
 * is parsed whole into a list of changes before the store is opened, so a malformed line leaves
 * the store as it was. Reads, writes and removals alike pass their path through Resolve, which
 * finds the spelling already stored. Each operation opens its own QSettings on the file
 * SettingsFile() names at that moment.
 */
#include "platform/desktop/settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <optional>
#include <vector>

#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/cp1252.h"

namespace desktop {

namespace {

// An empty string means that no file was given and the default path applies.
QString& settingsFile() {
  static QString file;
  return file;
}

const QString kVbSettings = QStringLiteral("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings");
// The stored name of a key's default value; a value really named "@" is stored as "%40".
const QString kDefaultName = QStringLiteral("@");

// QSettings takes "/" as its separator: a name keeps its own slashes (and percent signs) escaped.
QString Encode(const QString& name) {
  QString out = name;
  // The percent sign goes first, or the one brought in by "%2F" would be escaped again: "a/b%"
  // becomes "a%2Fb%25".
  out.replace(u'%', QStringLiteral("%25")).replace(u'/', QStringLiteral("%2F"));
  if (out == kDefaultName) return QStringLiteral("%40");
  return out;
}
QString EncodeValueName(const QString& name) { return name.isEmpty() ? kDefaultName : Encode(name); }

// Doubled or trailing backslashes vanish here, so no empty group name reaches beginGroup.
QStringList SplitKey(const QString& key) { return key.split(u'\\', Qt::SkipEmptyParts); }

// The stored spelling of a key path (and of a value name in it): a key or name that exists in other
// letter case is the same one. Names that do not exist yet keep the given spelling.
QString Resolve(QSettings& store, const QStringList& path, const QString* valueName) {
  // Goes down one group at a time, because childGroups lists only the children of the current
  // group. With "Software/App" stored, the path SOFTWARE, app comes back as "Software/App".
  QStringList stored;
  for (const QString& part : path) {
    const QString encoded = Encode(part);
    QString found = encoded;
    for (const QString& group : store.childGroups())
      if (group.compare(encoded, Qt::CaseInsensitive) == 0) {
        found = group;
        break;
      }
    // Also entered when the group does not exist yet: it then lists no children, and the deeper
    // parts keep the given spelling.
    store.beginGroup(found);
    stored << found;
  }
  if (valueName) {
    const QString encoded = EncodeValueName(*valueName);
    QString found = encoded;
    for (const QString& key : store.childKeys())
      if (key.compare(encoded, Qt::CaseInsensitive) == 0) {
        found = key;
        break;
      }
    stored << found;
  }
  // One endGroup for each beginGroup above. The callers use the returned path from the top of the
  // store, so no group may stay open.
  for (qsizetype i = 0; i < path.size(); ++i) store.endGroup();
  return stored.join(u'/');
}

// One change a registry file asks for.
struct Change {
  // DeleteKey leaves name and value unused; for the other two kinds an empty name is the key's
  // default value.
  enum Kind { SetValue, DeleteValue, DeleteKey } kind;
  QStringList key;
  QString name;
  QVariant value;
};

bool IsRoot(const QString& name) {
  static const QStringList roots = {QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKEY_LOCAL_MACHINE"),
                                    QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKEY_USERS"),
                                    QStringLiteral("HKEY_CURRENT_CONFIG")};
  return roots.contains(name, Qt::CaseInsensitive);
}

// A quoted text starting at `at` (on its opening quote), with \\ and \" as escapes; `at` ends past
// the closing quote.
std::optional<QString> Quoted(const QString& line, qsizetype& at) {
  if (at >= line.size() || line[at] != u'"') return std::nullopt;
  QString text;
  for (++at; at < line.size(); ++at) {
    const QChar c = line[at];
    if (c == u'"') {
      ++at;
      return text;
    }
    if (c == u'\\') {
      // The length is tested first, so a backslash that ends the line is refused without reading
      // past it.
      if (at + 1 >= line.size() || (line[at + 1] != u'\\' && line[at + 1] != u'"')) return std::nullopt;
      // Takes the escaped character and steps over it, so an escaped quote does not close the
      // text.
      text += line[++at];
    } else {
      text += c;
    }
  }
  return std::nullopt;
}

// Nothing is returned if any line is refused. A text with only its first line gives an empty list,
// which is a success that changes nothing.
std::optional<std::vector<Change>> Parse(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines) line = line.trimmed();  // also drops the CR of CR LF
  if (lines.isEmpty() || lines.first() != QStringLiteral("REGEDIT4")) return std::nullopt;

  std::vector<Change> changes;
  std::optional<QStringList> key;  // none after a deleted key: its values would have no place
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const QString& line = lines[n];
    if (line.isEmpty() || line.startsWith(u';')) continue;

    if (line.startsWith(u'[')) {
      if (!line.endsWith(u']')) return std::nullopt;
      // The line starts with one bracket and ends with the other, so it has at least two
      // characters and the length cannot be negative.
      QString path = line.mid(1, line.size() - 2);
      const bool deletes = path.startsWith(u'-');
      if (deletes) path.remove(0, 1);
      // Empty parts are kept here, unlike in SplitKey, so that "[]" or a doubled backslash is
      // refused instead of naming another key.
      const QStringList parts = path.split(u'\\');
      for (const QString& part : parts)
        if (part.isEmpty()) return std::nullopt;
      if (!IsRoot(parts.first())) return std::nullopt;
      QStringList normalised = parts;
      normalised.first() = parts.first().toUpper();
      if (deletes) {
        if (normalised.size() == 1) return std::nullopt;  // a root cannot be deleted
        changes.push_back({Change::DeleteKey, normalised, QString(), QVariant()});
        key.reset();
      } else {
        key = normalised;
      }
      continue;
    }

    // A value needs an open key: one before the first key line, or straight after a deleted key,
    // refuses the whole text.
    if (!key) return std::nullopt;
    qsizetype at = 0;
    QString name;
    if (line.startsWith(u'@')) {
      at = 1;
    } else {
      const std::optional<QString> quoted = Quoted(line, at);
      if (!quoted) return std::nullopt;
      name = *quoted;
    }
    // The equals sign must follow the name directly; a blank between them is refused.
    if (at >= line.size() || line[at] != u'=') return std::nullopt;
    ++at;
    const QString value = line.mid(at);
    if (value == QStringLiteral("-")) {
      changes.push_back({Change::DeleteValue, *key, name, QVariant()});
    } else if (value.startsWith(u'"')) {
      const std::optional<QString> quoted = Quoted(line, at);
      // The closing quote must be the last character of the line.
      if (!quoted || at != line.size()) return std::nullopt;
      changes.push_back({Change::SetValue, *key, name, *quoted});
    } else if (value.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
      const QString digits = value.mid(6);
      bool ok = digits.size() >= 1 && digits.size() <= 8;
      for (const QChar c : digits) ok = ok && QStringLiteral("0123456789abcdefABCDEF").contains(c);
      if (!ok) return std::nullopt;
      // The check above limits the text to eight hex digits, so the number fits 32 bits and the
      // conversion needs no test of its own: "0000ea60" gives 60000.
      changes.push_back({Change::SetValue, *key, name, digits.toUInt(nullptr, 16)});
    } else {
      return std::nullopt;
    }
  }
  return changes;
}

}  // namespace

void SetSettingsFile(const QString& file) { settingsFile() = file; }

QString SettingsFile() {
  if (!settingsFile().isEmpty()) return settingsFile();
  // The generic location does not depend on the application's name, so programs with different
  // names reach the same file.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Quiribo/Registro.ini");
}

bool ImportRegistryFile(const QString& file) {
  QByteArray content;
  try {
    content = ownfile::readAll(file, kRegistryFileLimit);
  } catch (const vb::Error&) {
    return false;
  }
  return ImportRegistry(content);
}

bool ImportRegistry(const QByteArray& content) {
  const std::optional<std::vector<Change>> changes = Parse(text::fromCp1252(content));
  if (!changes) return false;

  QSettings store(SettingsFile(), QSettings::IniFormat);
  // Applied in the order of the file, each path resolved against the changes before it: the last
  // line for a value wins, and a key deleted and then named again starts empty.
  for (const Change& change : *changes) {
    switch (change.kind) {
      case Change::SetValue:
        store.setValue(Resolve(store, change.key, &change.name), change.value);
        break;
      case Change::DeleteValue:
        store.remove(Resolve(store, change.key, &change.name));
        break;
      case Change::DeleteKey:
        // Without a value name Resolve returns the group itself, and remove takes everything below
        // it.
        store.remove(Resolve(store, change.key, nullptr));
        break;
    }
  }
  // Writes now, so that the status tested next includes a failure to write the file.
  store.sync();
  return store.status() == QSettings::NoError;
}

QVariant RegistryValue(const QString& key, const QString& name) {
  QSettings store(SettingsFile(), QSettings::IniFormat);
  return store.value(Resolve(store, SplitKey(key), &name));
}

QString GetSetting(const QString& application, const QString& section, const QString& key,
                   const QString& fallback) {
  // An empty part would be dropped by SplitKey, and the lookup would land one level too high.
  if (application.isEmpty() || section.isEmpty() || key.isEmpty()) return fallback;
  const QVariant value = RegistryValue(kVbSettings + u'\\' + application + u'\\' + section, key);
  // Validity decides, not emptiness: a stored empty text is returned as it is, without the
  // fallback.
  return value.isValid() ? value.toString() : fallback;
}

void SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& setting) {
  if (application.isEmpty() || section.isEmpty() || key.isEmpty())
    throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
  QSettings store(SettingsFile(), QSettings::IniFormat);
  store.setValue(Resolve(store, SplitKey(kVbSettings + u'\\' + application + u'\\' + section), &key), setting);
  store.sync();
  if (store.status() != QSettings::NoError)
    throw vb::Error(335, QStringLiteral("Could not access system registry"));
}

}  // namespace desktop
