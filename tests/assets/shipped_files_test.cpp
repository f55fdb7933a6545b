// What the built program folder ships beside the programs, and the sources of the first-start
// content: every file the programs open by name must be there under its exact name and in the
// format its reader expects.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <map>

#include "platform/desktop/settings.h"
#include "platform/text/cp1252.h"

// Failure messages show texts as texts.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Both folders come from compile-time definitions, so the tests find the built program folder and
// the content sources whatever directory they are run from.
const QDir kProgram(QStringLiteral(QUIRIBO_PROGRAM_DIR));
const QDir kContent(QStringLiteral(QUIRIBO_SOURCE_DIR "/content"));

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A file that cannot be opened reads as empty bytes, the same as an empty file. Callers therefore
// check for emptiness, or for a minimum count, before they trust what they read.
QByteArray readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList readLines(const QString& path) {
  QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
  // The newline that ends the last line leaves one empty element, which is dropped: "a\nb\n" gives
  // two lines. Only one is dropped, so a further blank line stays and is seen by the caller. A
  // missing file gives an empty list.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool isValidUtf8(const QByteArray& bytes) {
  // The decoder hands back a lazy result, so it is the conversion to QString that runs it and sets
  // the error flag. The text itself is thrown away.
  QStringDecoder decoder(QStringDecoder::Utf8);
  (void)QString(decoder(bytes));
  return !decoder.hasError();
}

// The form in which the registers store a short text: every word with an initial capital, the six
// connectives in lower case ("MARIA DA SILVA E SOUZA" is stored "Maria da Silva e Souza").
QString asTheRegisterStoresIt(const QString& text) {
  QString out = text;
  bool wordStart = true;
  for (QChar& c : out) {
    // Only blanks and the null character start a new word. A hyphen does not, so "BEM-TE-VI"
    // becomes "Bem-te-vi".
    if (QStringLiteral(" \t\n\v\f\r").contains(c) || c == QChar(0)) {
      wordStart = true;
      continue;
    }
    c = wordStart ? c.toUpper() : c.toLower();
    wordStart = false;
  }
  // The loop above has already given these words their capital, so an exact match is enough. Each
  // needs a blank on both sides, which leaves a connective at the very start or end of the text
  // capitalised.
  for (const char* connective : {" E ", " Da ", " De ", " Do ", " Das ", " Dos "})
    out.replace(QString::fromLatin1(connective), QString::fromLatin1(connective).toLower());
  return out;
}

// ---------------------------------------------------------------------------------------------

TEST(ShippedFiles, EveryIconLoadsUnderItsExactName) {
  QStringList names = {u("Norvale Ruverovozod.Ico"), u("Alteração.Ico"), u("Processamento.Ico"),
                       u("Recuperar Backup.Ico"), u("Relógio.Ico"), u("Impressão.Ico"),
                       u("Exclusão.ico")};
  for (int i = 1; i <= 8; ++i) names << u("Explosão %1.ico").arg(i);
  for (int i = 1; i <= 6; ++i) names << u("Dado %1.Ico").arg(i);

  QSet<QByteArray> distinctPictures;
  for (const QString& name : names) {
    const QString path = kProgram.filePath(u("Ícones/") + name);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const QImage image(path, "ICO");
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32)) << name.toStdString();
    // One pixel that is not fully transparent is enough, and finding it ends both loops.
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn) << name.toStdString() << " is empty";
    // The raw pixels are the key, so two icons with the same pixel bytes fall into one entry and
    // the count below comes out smaller than the number of names.
    distinctPictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
  }
  // every frame of the animation and every face of the die is a picture of its own
  EXPECT_EQ(distinctPictures.size(), names.size());
}

TEST(ShippedFiles, DefaultPictureFolderHoldsBackgroundPictures) {
  // the background draw takes a file of Ícones whose last three letters are GIF, JPG or BMP
  int pictures = 0;
  for (const QFileInfo& file : QDir(kProgram.filePath(u("Ícones"))).entryInfoList(QDir::Files)) {
    // The extension is compared in upper case, so "x.jpg" counts as well as "x.JPG". The icons in
    // the same folder are passed over here.
    if (!QStringList{u("GIF"), u("JPG"), u("BMP")}.contains(file.fileName().right(3).toUpper())) continue;
    const QImage image(file.filePath());
    ASSERT_FALSE(image.isNull()) << file.fileName().toStdString();
    EXPECT_GE(image.width(), 640);
    EXPECT_GE(image.height(), 480);
    ++pictures;
  }
  // Without a minimum the test would pass on a folder with no pictures, since the loop would have
  // nothing to check.
  EXPECT_GE(pictures, 3);
}

struct Wave {
  // The zeros mark fields that were not read. Bytes without a RIFF/WAVE header keep them all, and
  // the PCM check in the test then fails.
  int format = 0, channels = 0, rate = 0, bits = 0;
  QByteArray data;
};

Wave parseWave(const QByteArray& bytes) {
  Wave wave;
  // WAVE numbers are little-endian. Each byte goes through quint8 first because a plain char may
  // be signed, and a byte such as 0x80 would then spread its sign over the higher bits.
  auto u16 = [&](qsizetype at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
  // The result is 64 bits wide so that a chunk size with its top bit set stays positive and the
  // walk below keeps moving forward.
  auto u32 = [&](qsizetype at) { return qint64(u16(at)) | qint64(u16(at + 2)) << 16; };
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return wave;
  // The chunks follow the 12-byte file header, each with a four-byte id and a four-byte size
  // before its body. They are found by id, so other chunks may stand before or between the two
  // that matter.
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const QByteArray id = bytes.mid(at, 4);
    const qint64 size = u32(at + 4);
    if (id == "fmt " && size >= 16) {
      wave.format = u16(at + 8);
      wave.channels = u16(at + 10);
      wave.rate = int(u32(at + 12));
      wave.bits = u16(at + 22);
    } else if (id == "data") {
      wave.data = bytes.mid(at + 8, size);
    }
    // A chunk body of odd length is followed by a padding byte that its size does not count: a
    // size of 5 moves on by 8 + 5 + 1 = 14 bytes. Without this, the next id would be read one byte
    // early.
    at += 8 + size + (size & 1);
  }
  return wave;
}

// Sign changes a second of a 16-bit mono wave: high for a chime, low for a buzz.
double crossingsPerSecond(const Wave& wave) {
  int crossings = 0;
  int previous = 0;
  const qsizetype samples = wave.data.size() / 2;
  for (qsizetype i = 0; i < samples; ++i) {
    // The two bytes are joined low byte first and then narrowed to 16 bits to regain the sign:
    // 0xFF 0xFF is 65535 before the cast and -1 after it.
    const int v = qint16(quint8(wave.data[2 * i]) | quint8(wave.data[2 * i + 1]) << 8);
    if ((v > 0 && previous < 0) || (v < 0 && previous > 0)) ++crossings;
    // Zero samples do not replace the remembered one, so a crossing that passes through zero is
    // counted once: 5, 0, -3 is one change, and 5, 0, 5 is none.
    if (v != 0) previous = v;
  }
  // Samples divided by the rate are seconds, so the rate must not be zero; the test asserts that
  // before it calls this. A pure tone changes sign twice a cycle, so 440 Hz gives about 880.
  return crossings / (double(samples) / wave.rate);
}

TEST(ShippedFiles, GameSoundsAreShortDistinctPcmWaves) {
  std::map<std::string, Wave> waves;
  for (const char* name : {"acerto.wav", "erro.wav"}) {
    const QByteArray bytes = readAll(kProgram.filePath(u("Sons/") + u(name)));
    ASSERT_FALSE(bytes.isEmpty()) << name;
    EXPECT_LT(bytes.size(), 100 * 1024) << name;
    const Wave wave = parseWave(bytes);
    EXPECT_EQ(wave.format, 1) << name << " is not PCM";
    EXPECT_EQ(wave.channels, 1) << name;
    EXPECT_EQ(wave.bits, 16) << name;
    ASSERT_GT(wave.rate, 0) << name;
    // A 16-bit mono sample takes two bytes, so a second takes twice the rate in bytes: 22050 bytes
    // at a rate of 22050 last half a second.
    const double seconds = double(wave.data.size()) / (wave.rate * 2);
    EXPECT_GT(seconds, 0.2) << name;
    EXPECT_LT(seconds, 2.0) << name;
    waves[name] = wave;
  }
  // The assertions in the loop leave the test when they fail, so both waves are filled in by the
  // time they are compared.
  EXPECT_GT(crossingsPerSecond(waves["acerto.wav"]), 3 * crossingsPerSecond(waves["erro.wav"]))
      << "the right-answer chime should sound clearly higher than the wrong-answer buzz";
}

// These are page names without their ".Html". A name added here needs both a page in Ajuda and a
// link from Index.
const QStringList kHelpTopics = {
    u("Index"), u("Faq"), u("Novidades"), u("Backup"), u("Login de Acesso"), u("Usuário"),
    u("Configuração do Sistema"), u("Pergunta"), u("Verifica Pergunta"), u("Novo Jogo"),
    u("Hall da Fama"), u("Sorteio de Contemplados"), u("Consulta"), u("Critério de Consulta"),
    u("Revelações de Deus"), u("Adaptação"), u("Dinâmica"), u("Impressão"),
    u("Impressão das Dinâmicas"), u("Impressão do Log de Ocorrências"),
    u("Manutenção do Banco de Dados"), u("Impressão das Manutenções Efetuadas no Banco de Dados"),
    u("Cofrelo")};

QStringList linksOf(const QString& html) {
  QStringList links;
  // The capture stops at a "#", so a link to a section is checked as a link to its page.
  // Percent-encoded names are then decoded, so "Usu%C3%A1rio.Html" is looked up as "Usuário.Html".
  static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
  for (auto match = href.globalMatch(html); match.hasNext();)
    links << QUrl::fromPercentEncoding(match.next().captured(1).toUtf8());
  return links;
}

TEST(ShippedFiles, EveryHelpTopicHasAPageAndEveryLinkLeadsSomewhere) {
  const QDir help(kProgram.filePath(u("Ajuda")));
  QSet<QString> linkedFromIndex;
  for (const QString& topic : kHelpTopics) {
    const QString path = help.filePath(topic + u(".Html"));
    const QByteArray bytes = readAll(path);
    ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
    EXPECT_TRUE(isValidUtf8(bytes)) << path.toStdString();
    const QString html = QString::fromUtf8(bytes);
    EXPECT_TRUE(html.contains(u("<meta charset=\"utf-8\">"))) << topic.toStdString();
    EXPECT_TRUE(html.contains(u("<title>"))) << topic.toStdString();
    for (const QString& link : linksOf(html)) {
      EXPECT_TRUE(QFileInfo::exists(help.filePath(link)))
          << topic.toStdString() << " links to a missing " << link.toStdString();
      // Only the links of Index are kept. They are compared letter for letter in the second loop,
      // so a link that differs from the topic's name in case alone counts as missing.
      if (topic == u("Index")) linkedFromIndex.insert(link);
    }
  }
  for (const QString& topic : kHelpTopics) {
    if (topic != u("Index")) {
      EXPECT_TRUE(linkedFromIndex.contains(topic + u(".Html"))) << "Index does not link " << topic.toStdString();
    }
  }
}

TEST(ShippedFiles, RegistrySettingsFileStandsBesideTheProgram) {
  const QByteArray bytes = readAll(kProgram.filePath(u("Configura_Page_Time_Out.reg")));
  ASSERT_FALSE(bytes.isEmpty());
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  // The final line break, asserted just above, is cut off before the split so that it adds no
  // empty line at the end.
  const QStringList lines = text::fromCp1252(bytes.chopped(2)).split(u("\r\n"));
  ASSERT_EQ(lines.first(), u("REGEDIT4"));
  static const QRegularExpression key(QStringLiteral(R"(^\[HKEY_[A-Z_]+(\\[^\\\]]+)+\]$)"));
  // A value is a quoted name, or @ for the key's default value, followed by a dword of exactly
  // eight lower-case hex digits, a quoted string with backslash escapes, or a lone minus sign.
  static const QRegularExpression value(QStringLiteral(R"(^("([^"\\]|\\.)+"|@)=(dword:[0-9a-f]{8}|"([^"\\]|\\.)*"|-)$)"));
  int keys = 0, values = 0;
  for (const QString& line : lines.mid(1)) {
    // The text was split at CR LF pairs, so a CR or LF still inside a line stood alone in the
    // file.
    EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) << "bare line break";
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (key.match(line).hasMatch()) {
      ++keys;
    } else {
      EXPECT_TRUE(value.match(line).hasMatch()) << line.toStdString();
      EXPECT_GT(keys, 0) << "value before any key: " << line.toStdString();
      ++values;
    }
  }
  EXPECT_GE(keys, 1);
  EXPECT_GE(values, 1);

  // and the login's reader takes it in whole
  QTemporaryDir store;
  // This comes before the import so that the values land in a file of the temporary folder, which
  // is deleted when the test ends.
  desktop::SetSettingsFile(store.filePath(u("Registro.ini")));
  EXPECT_TRUE(desktop::ImportRegistryFile(kProgram.filePath(u("Configura_Page_Time_Out.reg"))));
  EXPECT_EQ(desktop::RegistryValue(u("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"),
                                   u("ReceiveTimeout"))
                .toLongLong(),
            60000);
  desktop::SetSettingsFile(QString());
}

// A source file without its comments, so that only what the code does counts.
QString withoutComments(const QString& source) {
  // Only // comments are removed, and the string state starts afresh on each line, so block
  // comments stay in the text and the names in them are still counted.
  QStringList lines;
  for (const QString& line : source.split(QLatin1Char('\n'))) {
    bool inString = false;
    qsizetype cut = line.size();
    for (qsizetype i = 0; i < line.size(); ++i) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (line[i] == QLatin1Char('\\') && inString) {
        ++i;
      } else if (line[i] == QLatin1Char('\'') && !inString) {  // a character literal such as '"'
        // The search for the closing quote starts past the literal's content: two places on for a
        // plain character, three for an escaped one, so that the middle quote of '\'' is not taken
        // for the end. If there is no closing quote, the whole line is kept.
        i = line.indexOf(QLatin1Char('\''), i + (line.mid(i + 1, 1) == u("\\") ? 3 : 2));
        if (i < 0) break;
      } else if (line[i] == QLatin1Char('"')) {
        inString = !inString;
      } else if (!inString && line.mid(i, 2) == u("//")) {
        // This is reached only outside a string, so a literal such as "a//b" is not cut in half.
        cut = i;
        break;
      }
    }
    lines << line.left(cut);
  }
  return lines.join(QLatin1Char('\n'));
}

// Every file of the program folder that the code names: the pointers and pictures of Ícones, the
// sounds of Sons, the help page of every window and menu item, the settings file beside the
// program. Read from the sources, so that a window added later cannot name a file nobody ships.
TEST(ShippedFiles, EveryFileTheCodeNamesIsInTheProgramFolder) {
  // In source text a backslash inside a literal is written twice, so the separator is either two
  // backslashes or one slash. The group does not capture, which keeps the folder as group 1 and
  // the file as group 2 in the first pattern below.
  static const QString sep = QStringLiteral(R"((?:\\\\|/))");
  struct Reference {
    QRegularExpression pattern;
    QString folder, suffix;
  };
  // The first pattern captures both folder and file. The others capture a bare name and take
  // folder and suffix from their entry, so a topic "Consulta" becomes "Ajuda/Consulta.Html". The
  // patterns for file types refuse slashes in the name, which leaves paths with a folder to the
  // first one.
  const std::vector<Reference> references = {
      {QRegularExpression(u("\"") + sep + u("?(Ícones|Sons)") + sep + u("([^\"]+)\"")), QString(), QString()},
      {QRegularExpression(QStringLiteral(R"re("([^"\\/]+\.ico)")re"), QRegularExpression::CaseInsensitiveOption), u("Ícones/"), QString()},
      {QRegularExpression(QStringLiteral(R"re("([^"\\/]+\.wav)")re"), QRegularExpression::CaseInsensitiveOption), u("Sons/"), QString()},
      {QRegularExpression(QStringLiteral(R"re("([^"\\/]+\.reg)")re"), QRegularExpression::CaseInsensitiveOption), QString(), QString()},
      {QRegularExpression(QStringLiteral(R"re((?:setHelpTopic|\bAjuda)\(\s*(?:QStringLiteral\(|QString::fromUtf8\(|u)?"([^"]+)")re")),
       u("Ajuda/"), u(".Html")},
  };

  std::map<QString, QString> named;  // path in the program folder -> source that names it
  QDirIterator sources(QStringLiteral(QUIRIBO_SOURCE_DIR "/src"), {u("*.cpp"), u("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
  while (sources.hasNext()) {
    const QString source = sources.next();
    const QString code = withoutComments(QString::fromUtf8(readAll(source)));
    for (const Reference& reference : references) {
      for (auto match = reference.pattern.globalMatch(code); match.hasNext();) {
        const auto m = match.next();
        QString path = m.lastCapturedIndex() == 2 ? m.captured(1) + u("/") + m.captured(2)
                                                   : reference.folder + m.captured(1) + reference.suffix;
        path.replace(QStringLiteral("\\\\"), QStringLiteral("/"));  // "Ícones\\Sub\\x" as written in a literal
        // When several sources name the same file, the first one found is kept and is the one a
        // failure reports.
        named.emplace(path, QFileInfo(source).fileName());
      }
    }
  }
  // the scan sees the code's references at all
  ASSERT_TRUE(named.count(u("Ícones/Processamento.Ico")));
  ASSERT_TRUE(named.count(u("Ajuda/Consulta.Html")));

  for (const auto& [path, source] : named) {
    if (path.contains(u("%1"))) {
      // a numbered series ("Explosão %1.ico"): its first member at least
      EXPECT_TRUE(QFileInfo::exists(kProgram.filePath(QString(path).replace(u("%1"), u("1")))))
          << source.toStdString() << " names " << path.toStdString();
    } else {
      EXPECT_TRUE(QFileInfo::exists(kProgram.filePath(path))) << source.toStdString() << " names " << path.toStdString();
    }
  }
}

// The quotation key draws a number from 1 to the count of Cit_*.Txt files and opens cit_NNNN.txt,
// so the files must be numbered from 0001 without a gap.
std::map<int, QByteArray> shippedQuotations() {
  std::map<int, QByteArray> files;
  // Exactly four digits are required, and the letters may be in either case: "Cit_0007.Txt" is
  // stored under 7, and "cit_12345.txt" is ignored.
  static const QRegularExpression name(QStringLiteral("^cit_(\\d{4})\\.txt$"), QRegularExpression::CaseInsensitiveOption);
  const QDir help(kProgram.filePath(u("Ajuda")));
  for (const QString& file : help.entryList(QDir::Files)) {
    const auto match = name.match(file);
    if (match.hasMatch()) files[match.captured(1).toInt()] = readAll(help.filePath(file));
  }
  return files;
}

TEST(ShippedFiles, QuotationsAreNumberedWindows1252Texts) {
  const auto files = shippedQuotations();
  // This has to stop the test when it fails, because the next two lines read the first and last
  // entries of the map.
  ASSERT_GE(files.size(), 60u);
  EXPECT_EQ(files.begin()->first, 1);
  // The map is sorted and its numbers are distinct, so starting at 1 and ending at the count
  // leaves no room for a gap. Files 1, 2 and 4 end at 4 but are only three.
  EXPECT_EQ(files.rbegin()->first, int(files.size())) << "the numbering has a gap";
  for (const auto& [number, bytes] : files) {
    SCOPED_TRACE("quotation " + std::to_string(number));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    bool nonAscii = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto c = quint8(bytes[i]);
      nonAscii |= c >= 0x80;
      EXPECT_FALSE(c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) << "byte undefined in cp1252";
      if (c == '\r') {
        EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n');
      } else if (c == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r');
      } else {
        // CR and LF are handled above and must come as a pair. A tab is below 0x20 and fails here
        // like other control characters.
        EXPECT_GE(c, 0x20) << "control character";
      }
    }
    // Plain ASCII is valid UTF-8 as well, so the encoding can be told apart only when some byte is
    // 0x80 or higher.
    if (nonAscii) {
      EXPECT_FALSE(isValidUtf8(bytes)) << "written in UTF-8 instead of cp1252";
    }
    // A file holding nothing but line breaks passes the checks above and is caught here.
    EXPECT_FALSE(text::fromCp1252(bytes).trimmed().isEmpty());
  }
}

// ---------------------------------------------------------------------------------------------

TEST(ContentSources, QuestionsAreCompleteAndFitTheirColumns) {
  const QStringList lines = readLines(kContent.filePath(u("tblPergunta.tsv")));
  ASSERT_FALSE(lines.isEmpty());
  // The field numbers used below depend on this column order, so the header must match exactly.
  ASSERT_EQ(lines.first(), u("Pergunta\tResposta_Correta\tResposta_Incorreta_1\tResposta_Incorreta_2\t"
                             "Resposta_Incorreta_3\tTipo\tReferência"));
  int general = 0, bible = 0;
  QSet<QString> questions;
  for (int n = 1; n < lines.size(); ++n) {
    const QStringList f = lines[n].split(QLatin1Char('\t'));
    SCOPED_TRACE("line " + std::to_string(n + 1));
    // The split keeps empty fields, so a general question without a reference still needs its last
    // tab. The checks below index up to f[6] and rely on this count.
    ASSERT_EQ(f.size(), 7);
    const QString& question = f[0];
    EXPECT_FALSE(question.trimmed().isEmpty());
    EXPECT_EQ(question, question.trimmed());
    EXPECT_LE(question.size(), 124);
    EXPECT_FALSE(questions.contains(question.toLower())) << "repeated: " << question.toStdString();
    questions.insert(question.toLower());
    QSet<QString> answers;
    for (int a = 1; a <= 4; ++a) {
      EXPECT_FALSE(f[a].trimmed().isEmpty());
      EXPECT_LE(f[a].size(), 50) << f[a].toStdString();
      // The answer is trimmed on one side of the comparison only, so blanks around it fail too.
      // "Rio de Janeiro" passes, and "Rio De Janeiro" does not.
      EXPECT_EQ(f[a], asTheRegisterStoresIt(f[a].trimmed())) << f[a].toStdString();
      answers.insert(f[a].trimmed().toLower());
    }
    // The set holds the answers in lower case, so two that differ only in capitals count as one
    // and leave three.
    EXPECT_EQ(answers.size(), 4) << "answers repeat in: " << question.toStdString();
    if (f[5] == u("G")) {
      ++general;
    } else if (f[5] == u("B")) {
      ++bible;
      EXPECT_FALSE(f[6].trimmed().isEmpty()) << "a Bible question names its book and chapter";
    } else {
      ADD_FAILURE() << "kind " << f[5].toStdString();
    }
  }
  const int total = general + bible;
  EXPECT_GE(total, 150);
  // Dividing by 2.0 keeps the half of an odd total. With 160 questions, each kind may have from 70
  // to 90.
  EXPECT_LE(std::abs(general - total / 2.0), 10.0) << general << " general of " << total;
  EXPECT_LE(std::abs(bible - total / 2.0), 10.0) << bible << " Bible of " << total;
}

TEST(ContentSources, DynamicsAreCompleteAndUniquelyNamed) {
  QStringList records = QString::fromUtf8(readAll(kContent.filePath(u("tblDinâmica.txt"))))
                            .split(QRegularExpression(QStringLiteral("\\n----\\n")));
  // Records are separated by a line of four dashes. A missing source gives a single empty record,
  // which this minimum rejects.
  ASSERT_GE(records.size(), 10);
  QSet<QString> names;
  for (const QString& record : records) {
    const QStringList lines = record.trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5) << record.toStdString();
    ASSERT_TRUE(lines[0].startsWith(u("Dinâmica: "))) << lines[0].toStdString();
    ASSERT_TRUE(lines[1].startsWith(u("Tipo_Dinâmica: "))) << lines[1].toStdString();
    ASSERT_EQ(lines[2], u("Materiais:"));
    // Ten is the length of the "Dinâmica: " label checked above. The type below is cut at 15 for
    // its own longer label in the same way.
    const QString name = lines[0].mid(10);
    SCOPED_TRACE(name.toStdString());
    EXPECT_LE(name.size(), 50);
    EXPECT_EQ(name, asTheRegisterStoresIt(name.trimmed()));
    EXPECT_FALSE(names.contains(name.toLower())) << "repeated name";
    names.insert(name.toLower());
    EXPECT_TRUE(QStringList({u("Ar Livre"), u("Salão"), u("J.A."), u("Meditação")}).contains(lines[1].mid(15)))
        << lines[1].toStdString();
    const qsizetype instructions = lines.indexOf(u("Instruções:"));
    // The heading must come after "Materiais:" at index 2. A heading that is not found gives -1
    // and fails here as well.
    ASSERT_GT(instructions, 2) << "no instructions";
    EXPECT_FALSE(lines.mid(instructions + 1).join(QString()).trimmed().isEmpty());
  }
}

// The subject search finds a row when the typed keyword's first occurrence in the list is a whole
// keyword: at the start or after a blank, and followed by a comma or the end of the list.
bool foundAsWholeKeyword(const QString& list, const QString& keyword) {
  // Only the first occurrence counts. In "luzeiro, luz" the keyword "luz" is first met inside
  // "luzeiro" and so is not found, while "luz, luzeiro" finds it. Putting the shorter word first
  // cures such a row.
  const qsizetype at = list.indexOf(keyword, 0, Qt::CaseInsensitive);
  if (at < 0) return false;
  const qsizetype end = at + keyword.size();
  // The tests for the start and end of the list come first, so the neighbouring characters are
  // read only where they exist.
  return (at == 0 || list[at - 1] == QLatin1Char(' ')) && (end == list.size() || list[end] == QLatin1Char(','));
}

TEST(ContentSources, QuotationIndexDescribesTheShippedFiles) {
  const QStringList lines = readLines(kContent.filePath(u("tblRevelação.tsv")));
  ASSERT_FALSE(lines.isEmpty());
  ASSERT_EQ(lines.first(), u("Palavra_Chave\tCódigo_Revelação_de_Deus\tQuantidade_Linhas"));
  const auto files = shippedQuotations();
  QSet<int> indexed;
  for (int n = 1; n < lines.size(); ++n) {
    const QStringList f = lines[n].split(QLatin1Char('\t'));
    SCOPED_TRACE("line " + std::to_string(n + 1));
    ASSERT_EQ(f.size(), 3);
    const QString& list = f[0];
    EXPECT_EQ(list, list.toLower());
    for (const QString& keyword : list.split(u(", "))) {
      // A comma without a blank after it does not split the list, so "fé,paz" arrives here as one
      // keyword and fails.
      EXPECT_FALSE(keyword.isEmpty() || keyword.contains(QLatin1Char(','))) << list.toStdString();
      EXPECT_TRUE(foundAsWholeKeyword(list, keyword))
          << "a subject search for '" << keyword.toStdString() << "' misses " << list.toStdString();
    }
    bool numeric = false;
    const int number = f[1].toInt(&numeric);
    ASSERT_TRUE(numeric);
    ASSERT_TRUE(files.count(number)) << "no file for quotation " << number;
    // Each quotation file must end with a line break, so the number of CR LF pairs is its number
    // of lines.
    EXPECT_EQ(f[2].toInt(), files.at(number).count("\r\n")) << "line count of quotation " << number;
    indexed.insert(number);
  }
  // The loop above shows that each index row has a file, and this shows the reverse, that no
  // shipped file is left out of the index.
  for (const auto& entry : files) EXPECT_TRUE(indexed.contains(entry.first)) << "quotation " << entry.first << " has no keywords";
}

}  // namespace
