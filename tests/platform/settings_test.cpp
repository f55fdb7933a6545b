// The settings store in place of the registry: importing registry files, GetSetting and SaveSetting.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/desktop/settings.h"
#include "platform/error.h"
#include "platform/text/cp1252.h"

namespace {

// Decodes UTF-8, so accented names in the literals reach the store as the characters they show.
QString L(const char* utf8) { return QString::fromUtf8(utf8); }

const QString kInternet = L("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
const QString kPacote = L("DLL´s da Norvale Ruverovozod");
const QString kPastas = L("Arquivos de Programas");

// Gives each test a settings store of its own. The store's file is named inside folders that do
// not exist yet, so a test that saves also shows that they get made. TearDown drops the path
// before the temporary folder is deleted, since members are destroyed after it has run.
class Registro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    desktop::SetSettingsFile(dir.filePath(L("config/Quiribo/Registro.ini")));
  }
  void TearDown() override { desktop::SetSettingsFile(QString()); }

  // A registry file written as Regedit writes one: Windows-1252 with CR LF.
  QString reg(const QString& text, const char* name = "teste.reg") {
    // Calls that leave the name out share one path and overwrite each other, so a file has to be
    // imported before the next one is written.
    const QString path = dir.filePath(L(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QString crlf = text;
    // The text passed in must use bare LF; a CR LF already there would come out as CR CR LF.
    crlf.replace(L("\n"), L("\r\n"));
    f.write(text::toCp1252(crlf));
    // The file is closed, and so flushed, as f goes out of scope, before the caller can import it.
    return path;
  }

  QTemporaryDir dir;
};

TEST_F(Registro, ImportsTheShippedFile) {
  ASSERT_TRUE(desktop::ImportRegistryFile(L(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg")));
  for (const char* nome : {"ReceiveTimeout", "KeepAliveTimeout", "ServerInfoTimeout"})
    EXPECT_EQ(desktop::RegistryValue(kInternet, L(nome)).toUInt(), 60000u) << nome;
  // Keys and names are found whatever their letter case, as in the registry.
  EXPECT_EQ(desktop::RegistryValue(kInternet.toLower(), L("RECEIVETIMEOUT")).toUInt(), 60000u);
  // A name the file does not hold gives an invalid value, which is not the same as a stored 0.
  EXPECT_FALSE(desktop::RegistryValue(kInternet, L("ConnectTimeout")).isValid());
  // Importing it again changes nothing.
  ASSERT_TRUE(desktop::ImportRegistryFile(L(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg")));
  EXPECT_EQ(desktop::RegistryValue(kInternet, L("ReceiveTimeout")).toUInt(), 60000u);
}

TEST_F(Registro, ImportFollowsTheFormat) {
  // The first import plants what the second one has to take away: a key with a subkey, and a value
  // to delete. Without it the checks for absence at the end would pass on an empty store.
  ASSERT_TRUE(desktop::ImportRegistryFile(reg(L("REGEDIT4\n"
                                                "[HKEY_CURRENT_USER\\Software\\Velha]\n"
                                                "\"Fica\"=\"não\"\n"
                                                "[HKEY_CURRENT_USER\\Software\\Velha\\Filha]\n"
                                                "\"Também\"=\"não\"\n"
                                                "[HKEY_CURRENT_USER\\Software\\Teste]\n"
                                                "\"Apagar\"=\"sim\"\n"))));
  // The second file mixes a blank line, a comment, escapes, number values and both kinds of
  // deletion. Deleting \"Nunca\", which was never there, must not make the import fail.
  ASSERT_TRUE(desktop::ImportRegistryFile(reg(L("REGEDIT4\n"
                                                "\n"
                                                "; the values of the test\n"
                                                "[HKEY_CURRENT_USER\\Software\\Teste]\n"
                                                "@=\"padrão\"\n"
                                                "\"@\"=\"arroba\"\n"
                                                "\"Caminho\"=\"C:\\\\Arquivos de Programas\\\\Quiribo\"\n"
                                                "\"Citação\"=\"Ele disse \\\"amém\\\"\"\n"
                                                "\"Barra/Nome 100%\"=\"a/b\"\n"
                                                "\"Máximo\"=dword:FFFFFFFF\n"
                                                "\"Curto\"=dword:1f\n"
                                                "\"Apagar\"=-\n"
                                                "\"Nunca\"=-\n"
                                                "[-hkey_current_user\\software\\velha]\n"))));
  const QString teste = L("HKEY_CURRENT_USER\\Software\\Teste");
  // A null name asks for the key's default value, written as an unquoted @ in the file. The quoted
  // \"@\" is an ordinary value that happens to have that name, and the two must not overwrite each
  // other.
  EXPECT_EQ(desktop::RegistryValue(teste, QString()).toString(), L("padrão"));
  EXPECT_EQ(desktop::RegistryValue(teste, L("@")).toString(), L("arroba"));
  // Escapes are undone on import: a doubled backslash becomes one, and a backslash before a quote
  // leaves the quote.
  EXPECT_EQ(desktop::RegistryValue(teste, L("Caminho")).toString(), L("C:\\Arquivos de Programas\\Quiribo"));
  EXPECT_EQ(desktop::RegistryValue(teste, L("Citação")).toString(), L("Ele disse \"amém\""));
  // Slash, space and percent sign in a name must survive the store's own file format.
  EXPECT_EQ(desktop::RegistryValue(teste, L("Barra/Nome 100%")).toString(), L("a/b"));
  // The eight digits FFFFFFFF fill 32 bits and must come back unsigned, not as -1. Fewer digits
  // are allowed too: 1f is 1 * 16 + 15 = 31.
  EXPECT_EQ(desktop::RegistryValue(teste, L("Máximo")).toUInt(), 4294967295u);
  EXPECT_EQ(desktop::RegistryValue(teste, L("Curto")).toUInt(), 31u);
  EXPECT_FALSE(desktop::RegistryValue(teste, L("Apagar")).isValid());
  // The key was deleted in lower case, yet the one written with capitals is gone, and its subkey
  // Filha with it.
  EXPECT_FALSE(desktop::RegistryValue(L("HKEY_CURRENT_USER\\Software\\Velha"), L("Fica")).isValid());
  EXPECT_FALSE(desktop::RegistryValue(L("HKEY_CURRENT_USER\\Software\\Velha\\Filha"), L("Também")).isValid());
}

// An import is all or nothing. Each bad file begins with a good value that would turn \"antigo\"
// into \"novo\", so an importer that stored lines as it read them would be caught by the value
// left behind.
TEST_F(Registro, AFileThatBreaksTheFormatChangesNothing) {
  const QString antes = reg(L("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Teste]\n\"Valor\"=\"antigo\"\n"), "antes.reg");
  ASSERT_TRUE(desktop::ImportRegistryFile(antes));
  struct Caso {
    const char* porquê;
    const char* texto;  // the lines after a good first value
  };
  // Each row breaks a single rule. For \"unknown escape\" the file holds \"c:\temp\" with one
  // backslash, and \t is refused instead of being read as a tab; for \"dword of nine digits\" the
  // number is one digit longer than 32 bits can take.
  const Caso casos[] = {
      {"key without its bracket", "[HKEY_CURRENT_USER\\Software\\Teste\n"},
      {"unknown root", "[HKEY_LOCAL\\Software]\n\"a\"=\"b\"\n"},
      {"empty key name", "[HKEY_CURRENT_USER\\\\Teste]\n"},
      {"deleting a root", "[-HKEY_CURRENT_USER]\n"},
      {"value after a deleted key", "[-HKEY_CURRENT_USER\\Software\\Outra]\n\"a\"=\"b\"\n"},
      {"name without its closing quote", "\"abc=dword:00000001\n"},
      {"name without quotes", "abc=\"x\"\n"},
      {"no equals sign", "\"abc\" \"x\"\n"},
      {"text without its closing quote", "\"a\"=\"bc\n"},
      {"something after the text", "\"a\"=\"b\" c\n"},
      {"unknown escape", "\"a\"=\"c:\\temp\"\n"},
      {"dword of nine digits", "\"a\"=dword:123456789\n"},
      {"dword that is no number", "\"a\"=dword:0000ea6g\n"},
      {"empty dword", "\"a\"=dword:\n"},
      {"binary value", "\"a\"=hex:01,02\n"},
      {"bare word", "lixo\n"},
  };
  for (const Caso& c : casos) {
    const QString path = reg(L("REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Teste]\n\"Valor\"=\"novo\"\n") + L(c.texto));
    EXPECT_FALSE(desktop::ImportRegistryFile(path)) << c.porquê;
    EXPECT_EQ(desktop::RegistryValue(L("HKEY_CURRENT_USER\\Software\\Teste"), L("Valor")).toString(), L("antigo"))
        << c.porquê;
  }
  // Without the header, or with another one.
  EXPECT_FALSE(desktop::ImportRegistryFile(reg(L("[HKEY_CURRENT_USER\\Software\\Teste]\n\"Valor\"=\"novo\"\n"))));
  EXPECT_FALSE(desktop::ImportRegistryFile(reg(L("REGEDIT5\n[HKEY_CURRENT_USER\\Software\\Teste]\n"))));
  EXPECT_FALSE(desktop::ImportRegistryFile(reg(L(""))));
  // A file that cannot be read.
  EXPECT_FALSE(desktop::ImportRegistryFile(dir.filePath(L("não existe.reg"))));
  // A folder in place of a file is refused as well.
  EXPECT_FALSE(desktop::ImportRegistryFile(dir.path()));
  EXPECT_EQ(desktop::RegistryValue(L("HKEY_CURRENT_USER\\Software\\Teste"), L("Valor")).toString(), L("antigo"));
}

TEST_F(Registro, GetSettingGivesTheDefaultWhenNothingIsStored) {
  // With no default given, a missing setting reads as an empty text, not as an error.
  EXPECT_EQ(desktop::GetSetting(kPacote, kPastas, kPastas), QString());
  EXPECT_EQ(desktop::GetSetting(kPacote, kPastas, kPastas, L("nenhuma")), L("nenhuma"));
  desktop::SaveSetting(kPacote, kPastas, kPastas, L("/opt/pacote"));
  // One setting is stored by now. Changing only the key, or only the section, must still miss it
  // and give the default.
  EXPECT_EQ(desktop::GetSetting(kPacote, kPastas, L("Outra"), L("nenhuma")), L("nenhuma"));
  EXPECT_EQ(desktop::GetSetting(kPacote, L("Outra"), kPastas, L("nenhuma")), L("nenhuma"));
}

TEST_F(Registro, SaveSettingKeepsTheValueWhereGetSettingAndTheRegistryFindIt) {
  const QString pasta = L("C:\\Arquivos de Programas\\DLL´s da Norvale Ruverovozod");
  desktop::SaveSetting(kPacote, kPastas, kPastas, pasta);
  EXPECT_EQ(desktop::GetSetting(kPacote, kPastas, kPastas), pasta);
  // The file is on disk as soon as SaveSetting returns, with the folders above it created.
  EXPECT_TRUE(QFile::exists(desktop::SettingsFile()));
  // Application and section become two nested keys under the fixed Visual Basic branch, and the
  // setting's key becomes the value's name. Settings and imported registry files therefore share
  // one store, and either side can read what the other wrote.
  EXPECT_EQ(desktop::RegistryValue(L("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\") + kPacote +
                                       L("\\") + kPastas,
                                   kPastas)
                .toString(),
            pasta);

  // Saved again in other letter case, it is the same setting.
  desktop::SaveSetting(kPacote.toUpper(), kPastas.toLower(), kPastas.toUpper(), L("/opt/nova 100%/x"));
  // Asked for in the first spelling, the setting gives the value saved under the second one, so
  // letter case made no second entry that could hide it.
  EXPECT_EQ(desktop::GetSetting(kPacote, kPastas, kPastas), L("/opt/nova 100%/x"));
  QFile ini(desktop::SettingsFile());
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  // Reads the raw file: the new value is there once, with its slashes unescaped.
  EXPECT_EQ(ini.readAll().count("/opt/"), 1);
}

TEST_F(Registro, SaveSettingRefusesEmptyNamesAndAStoreItCannotWrite) {
  // Each row leaves a different one of the three names empty; each must raise error 5.
  for (const auto& [aplicação, seção, chave] : {std::tuple{L(""), kPastas, kPastas}, std::tuple{kPacote, L(""), kPastas},
                                                 std::tuple{kPacote, kPastas, L("")}}) {
    try {
      desktop::SaveSetting(aplicação, seção, chave, L("x"));
      // Reached only if SaveSetting returns normally; without it a missing error would let the
      // test pass.
      ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
      EXPECT_EQ(e.number, 5);
    }
  }

  // A plain file takes the place where the store's folder would have to be. The folder cannot be
  // created there whatever rights the user has, so the write fails for root too.
  QFile arquivo(dir.filePath(L("arquivo")));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.close();
  desktop::SetSettingsFile(dir.filePath(L("arquivo/Registro.ini")));
  try {
    desktop::SaveSetting(kPacote, kPastas, kPastas, L("x"));
    ADD_FAILURE() << "no error";
  } catch (const vb::Error& e) {
    // A store that cannot be written has its own number, 335, apart from the 5 of a bad name.
    EXPECT_EQ(e.number, 335);
  }
  // For the same unwritable store the import answers false instead of throwing, though the file it
  // reads is a good one.
  EXPECT_FALSE(desktop::ImportRegistryFile(L(QUIRIBO_SOURCE_DIR "/assets/Configura_Page_Time_Out.reg")));
}

}  // namespace
