/*
 * Drives the packing and unpacking of zipkit against real archives in a scratch folder and
 * compares both the reported result and the files on disk. Archives come from the fixture, which
 * uses libzip directly, and most checks list the folder afterwards, so that a stray temporary file
 * or a write outside it shows up as an extra entry. The progress sink is state shared between
 * tests: it can hold references to a test's locals, so it is cleared after each one.
 */
#include "platform/zip/zipkit.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <cerrno>
#include <stdexcept>

#include "platform/zip/zip_fixture.h"
#include "support/imutavel.h"

using namespace zipfixture;
using zipkit::Status;

namespace {

// A fixed seed gives the same bytes on every run, and such bytes hardly compress, so a packed
// member stays about as large as its data.
QByteArray randomBytes(qsizetype n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray bytes(n, Qt::Uninitialized);
  for (char& c : bytes) c = static_cast<char>(gen.generate() & 0xFF);
  return bytes;
}

// A scratch folder holding "Dados" (where archives are unpacked) and "fora" (outside it).
class ZipKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("Dados"));
    QDir(dir_.path()).mkpath(QStringLiteral("fora"));
  }
  // The sinks capture locals by reference, and one of them throws; left in place, it would be
  // called by the next test after those locals are gone.
  void TearDown() override { zipkit::setProgressSink({}); }

  QString path(const QString& relative) const { return dir_.path() + u'/' + relative; }
  QString dados() const { return path(QStringLiteral("Dados")); }

  // Always passes the two protected names, so tests using this helper run with that protection on.
  // Tests that need a cap, a descriptor or no overwriting fill in UnzipSettings themselves.
  zipkit::UnzipResult unzipInto(const QString& archive, const QString& folder,
                                const QString& include = QStringLiteral("*.*"), bool structure = false) {
    zipkit::UnzipSettings s;
    s.archive = archive;
    s.include = include;
    s.extractTo = folder;
    s.restoreStructure = structure;
    s.protectedNames = {QStringLiteral("Dados.Mdb"), QStringLiteral("Manutenção.Mdb")};
    return zipkit::unzip(s);
  }

  QTemporaryDir dir_;
};

TEST_F(ZipKitTest, UnpacksEveryMemberFlatReplacingFilesOfTheSameName) {
  writeBytes(path("Dados/Temp.Mdb"), "old pack");
  writeBytes(path("Dados/notas.TXT"), "old notes");
  makeZip(path("Temp.Zip"), {{"Temp.Mdb", "new pack"},
                             {"pasta/", "", Member::Folder},
                             {"pasta/sub/Notas.txt", "new notes"},
                             {"Citação.Mdb", "quotations", Member::File, false}});

  const auto r = unzipInto(path("Temp.Zip"), dados());

  EXPECT_EQ(r.status, zipkit::Ok) << r.detail.toStdString();
  // The second entry carries the name already on disk, not the member's "Notas.txt", and the
  // folder member "pasta/" is not counted as written.
  EXPECT_EQ(r.written, QStringList({"Temp.Mdb", "notas.TXT", "Citação.Mdb"}));
  EXPECT_TRUE(r.refused.isEmpty());
  EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "new pack");
  // A file whose name differs only in letter case is the one replaced, as on Windows.
  EXPECT_EQ(readBytes(path("Dados/notas.TXT")), "new notes");
  EXPECT_EQ(tree(dados()), QStringList({"Citação.Mdb", "Temp.Mdb", "notas.TXT"}));
}

TEST_F(ZipKitTest, IncludePatternIsADosWildcardWithoutRegardToCase) {
  makeZip(path("a.zip"), {{"Temp.Mdb", "1"}, {"leia-me", "2"}, {"docs/Cit_0001.TXT", "3"}});
  struct Case {
    const char* include;
    QStringList written;
    Status status;
  };
  const Case cases[] = {
      {"*.*", {"Temp.Mdb", "leia-me", "Cit_0001.TXT"}, zipkit::Ok},  // DOS: also names without a dot
      {"", {"Temp.Mdb", "leia-me", "Cit_0001.TXT"}, zipkit::Ok},
      {"*.mdb", {"Temp.Mdb"}, zipkit::Ok},
      {"TEMP.MDB", {"Temp.Mdb"}, zipkit::Ok},
      {"cit_????.txt", {"Cit_0001.TXT"}, zipkit::Ok},
      {"Dados.Mdb", {}, zipkit::NothingMatched},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder of its own for each pattern, so that nothing unpacked by an earlier case can count
    // for a later one. None of them exists before the call.
    const QString folder = path(QStringLiteral("out%1").arg(n++));
    const auto r = unzipInto(path("a.zip"), folder, QString::fromUtf8(c.include));
    EXPECT_EQ(r.status, c.status) << c.include;
    EXPECT_EQ(r.written, c.written) << c.include;
  }
}

using testsupport::Imutável;

// A file in the folder nobody may replace (an administrator made it immutable): the member of its
// name is refused alone, with the reason, the file stays as it was, and every other member goes in.
TEST_F(ZipKitTest, AMemberAtTheNameOfAFileNobodyMayReplaceIsRefusedAndTheRestGoesIn) {
  writeBytes(path("Dados/Index.Html"), "the shipped page");
  if (!Imutável(path("Dados/Index.Html"), true))
    GTEST_SKIP() << "the immutable attribute cannot be set here (file system or rights)";
  makeZip(path("Citacao.Zip"), {{"Citação.Mdb", "quotations"}, {"Index.Html", "another page"}, {"cit_0001.txt", "um"}});

  const auto r = unzipInto(path("Citacao.Zip"), dados());
  // Lifted before the checks: a failing ASSERT leaves the test at once, and the scratch folder
  // could not be deleted with an immutable file in it.
  Imutável(path("Dados/Index.Html"), false);

  // A refusal changes the status although the other two members were written; a caller has to read
  // both lists to know what happened.
  EXPECT_EQ(r.status, zipkit::MembersRefused) << r.detail.toStdString();
  EXPECT_EQ(r.written, QStringList({"Citação.Mdb", "cit_0001.txt"}));
  ASSERT_EQ(r.refused.size(), 1);
  EXPECT_TRUE(r.refused[0].startsWith(QStringLiteral("Index.Html: the file in its place may not be replaced")))
      << r.refused[0].toStdString();
  EXPECT_EQ(readBytes(path("Dados/Index.Html")), "the shipped page");
  EXPECT_EQ(tree(dados()), QStringList({"Citação.Mdb", "Index.Html", "cit_0001.txt"}));
}

TEST_F(ZipKitTest, HostileNamesStayInsideTheFolderAndNeverReplaceProtectedFiles) {
  writeBytes(path("Dados/Dados.Mdb"), "live database");
  writeBytes(path("Dados/Manutenção.Mdb"), "live audit");
  // Taken before the archive is made, so hostile.zip has to be filtered out of the later listing.
  const QStringList outsideBefore = tree(dir_.path());
  makeZip(path("hostile.zip"), {{"../evil.txt", "1"},
                                {"../../../../../../tmp/zipkit-evil-2.txt", "2"},
                                {"/tmp/zipkit-absolute.txt", "3"},
                                {"C:\\Windows\\win.ini", "4"},
                                {"..", "5"},
                                {"sub/..", "6"},
                                {"Dados.Mdb", "evil database"},
                                {"x/DADOS.MDB", "evil database"},
                                {"../Manutenção.Mdb", "evil audit"},
                                {"link", "/etc/passwd", Member::Link},
                                {"Temp.Mdb", "the pack"}});

  const auto r = unzipInto(path("hostile.zip"), dados());

  // Of the eleven members five are written under their last name component: "../evil.txt" becomes
  // "evil.txt" and "C:\Windows\win.ini" becomes "win.ini", the backslash counting as a separator.
  // The other six have no usable last component, land on a protected name or are links.
  EXPECT_EQ(r.status, zipkit::MembersRefused);
  EXPECT_EQ(r.written,
            QStringList({"evil.txt", "zipkit-evil-2.txt", "zipkit-absolute.txt", "win.ini", "Temp.Mdb"}));
  EXPECT_EQ(r.refused.size(), 6) << r.refused.join(u'\n').toStdString();
  // The colon ends the name in each refusal. Without it ".." would also match the entry for
  // "../Manutenção.Mdb" and the count would be 2.
  for (const char* refused : {"..", "sub/..", "Dados.Mdb", "x/DADOS.MDB", "../Manutenção.Mdb", "link"})
    EXPECT_EQ(
        std::count_if(r.refused.begin(), r.refused.end(),
                      [&](const QString& e) { return e.startsWith(QString::fromUtf8(refused) + u':'); }),
        1)
        << refused;
  EXPECT_EQ(readBytes(path("Dados/Dados.Mdb")), "live database");
  EXPECT_EQ(readBytes(path("Dados/Manutenção.Mdb")), "live audit");
  // With "../" or a leading "/" honoured, these two members would have landed in /tmp, outside the
  // scratch folder that the listing covers.
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zipkit-evil-2.txt")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zipkit-absolute.txt")));
  // Nothing appeared outside Dados, and nothing in Dados is a link.
  QStringList now = tree(dir_.path());
  // Dados is expected to change and is checked separately below; what remains of both listings
  // must be equal.
  now.removeIf([](const QString& e) { return e.startsWith(u"Dados/") || e == u"hostile.zip"; });
  QStringList before = outsideBefore;
  before.removeIf([](const QString& e) { return e.startsWith(u"Dados/"); });
  EXPECT_EQ(now, before);
  EXPECT_EQ(tree(dados()), QStringList({"Dados.Mdb", "Manutenção.Mdb", "Temp.Mdb", "evil.txt", "win.ini",
                                        "zipkit-absolute.txt", "zipkit-evil-2.txt"}));
}

TEST_F(ZipKitTest, ALinkAlreadyInTheTargetsPlaceIsReplacedNotWrittenThrough) {
  writeBytes(path("fora/vítima.txt"), "untouched");
  ASSERT_TRUE(QFile::link(path("fora/vítima.txt"), path("Dados/Temp.Mdb")));
  // The member differs from the link in letter case, so the match without regard to case has to
  // find the link as well. The name on disk, "Temp.Mdb", is the one that stays.
  makeZip(path("a.zip"), {{"TEMP.MDB", "the pack"}});

  const auto r = unzipInto(path("a.zip"), dados());

  EXPECT_EQ(r.status, zipkit::Ok);
  EXPECT_EQ(readBytes(path("fora/vítima.txt")), "untouched");
  EXPECT_EQ(tree(dados()), QStringList({"Temp.Mdb"}));  // a plain file now, not a link
  EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "the pack");
}

TEST_F(ZipKitTest, RestoredFoldersStayInsideAndNeverPassThroughALink) {
  // A link inside the target folder leading out of it: the member "saída/y.txt" would end up in
  // "fora" if folders were followed by name.
  ASSERT_TRUE(QFile::link(path("fora"), path("Dados/saída")));
  makeZip(path("a.zip"), {{"a/b/c.txt", "c"},
                          {"../../up.txt", "up"},
                          {"/abs/d.txt", "d"},
                          {"vazia/", "", Member::Folder},
                          {"saída/y.txt", "through the link"},
                          {"a/..", "dot-dot"}});

  const auto r = unzipInto(path("a.zip"), dados(), QStringLiteral("*.*"), true);

  EXPECT_EQ(r.status, zipkit::MembersRefused);
  // Refused are "saída/y.txt", whose folder is a link, and "a/..", which names no file. Climbing
  // and absolute names are not refused but cut back to the inside: "../../up.txt" gives "up.txt"
  // and "/abs/d.txt" gives "abs/d.txt".
  EXPECT_EQ(r.refused.size(), 2) << r.refused.join(u'\n').toStdString();
  EXPECT_EQ(tree(path("fora")), QStringList());
  EXPECT_EQ(tree(dados()), QStringList({"a/", "a/b/", "a/b/c.txt", "abs/", "abs/d.txt",
                                        "saída -> " + path("fora"), "up.txt", "vazia/"}));
}

// The folder is opened once, never through a link at its name, and everything is written relative
// to it: a link standing at the name is refused with nothing written behind it, and a folder renamed
// away and replaced by a link at the first member (its folders restored, made as the unpack goes)
// receives every member while nothing reaches the folder behind the link; held by the caller, the
// folder tells that its name no longer leads to it.
TEST_F(ZipKitTest, TheFolderIsOpenedOnceAndWhatItsNameLeadsToLaterReceivesNothing) {
  makeZip(path("a.zip"), {{"Temp.Mdb", "the pack"}, {"a/b/c.txt", "c"}, {"vazia/", "", Member::Folder}});
  writeBytes(path("fora/Temp.Mdb"), "the user's");

  ASSERT_TRUE(QFile::link(path("fora"), path("ligação")));
  auto r = unzipInto(path("a.zip"), path("ligação"), QStringLiteral("*.*"), true);
  EXPECT_EQ(r.status, zipkit::WriteFailed);
  // ELOOP is the system's error for a link met where links are not to be followed; it tells this
  // failure from a missing folder or lacking rights.
  EXPECT_EQ(r.systemError, ELOOP);
  EXPECT_EQ(tree(path("fora")), QStringList({"Temp.Mdb"}));

  for (const bool segurada : {false, true}) {
    SCOPED_TRACE(segurada ? "the caller's descriptor" : "opened by its name");
    // The second round needs both names free again: "afastada" still holds the first round's
    // folder, and the rename below would fail on it.
    QDir(path("afastada")).removeRecursively();
    QDir(dados()).removeRecursively();
    QDir().mkpath(dados());
    std::unique_ptr<zipkit::Folder> pasta;
    // The descriptor is lent to the unpack below, so the Folder object has to live until that call
    // is over.
    if (segurada) pasta = std::make_unique<zipkit::Folder>(dados());
    if (segurada) {
      EXPECT_TRUE(pasta->atItsName());
    }
    bool trocou = false;
    zipkit::setProgressSink([&](const QString& message) {
      // Acts on the first message with action 14 only. By then the target folder has been opened,
      // and the flag keeps later messages from swapping again.
      if (trocou || !message.startsWith(QStringLiteral("UNZIP|14|"))) return;
      // The rename has to come first, as the link takes the name it frees. The flag becomes true
      // only when both steps worked.
      trocou = QDir().rename(dados(), path("afastada")) && QFile::link(path("fora"), dados());
    });
    zipkit::UnzipSettings s;
    s.archive = path("a.zip");
    s.extractTo = dados();
    // With -1 the unpack opens the folder itself by extractTo; otherwise it works on the caller's
    // descriptor.
    s.folder = segurada ? pasta->descriptor() : -1;
    s.restoreStructure = true;
    r = zipkit::unzip(s);
    // The sink refers to "trocou", which ends with this round of the loop.
    zipkit::setProgressSink({});

    // Without the swap the checks below would pass and prove nothing.
    ASSERT_TRUE(trocou);
    EXPECT_EQ(r.status, zipkit::Ok) << r.detail.toStdString();
    EXPECT_EQ(tree(path("fora")), QStringList({"Temp.Mdb"}));
    EXPECT_EQ(readBytes(path("fora/Temp.Mdb")), "the user's");
    EXPECT_EQ(tree(path("afastada")), QStringList({"Temp.Mdb", "a/", "a/b/", "a/b/c.txt", "vazia/"}));
    EXPECT_EQ(readBytes(path("afastada/Temp.Mdb")), "the pack");
    if (segurada) {
      // The folder is still open and has received the members, but its old name now leads to
      // "fora".
      EXPECT_FALSE(pasta->atItsName());
    }
    // Removes the link itself, not the folder behind it. Left there, the next round's
    // removeRecursively would go through it and empty "fora".
    QFile::remove(dados());
  }
}

TEST_F(ZipKitTest, ADamagedArchiveWritesNothingAndKeepsTheGoodFiles) {
  // A sound member ahead of the one to be spoiled: it too must stay unwritten, which shows that
  // the archive is checked as a whole before the first file is put in place.
  const QByteArray good = randomBytes(4000, 1);
  // Stored without compression below, so this text can be found in the archive's raw bytes.
  const QByteArray marker = QByteArray(64, 'Q') + "member data to spoil" + QByteArray(64, 'Q');
  makeZip(path("sound.zip"), {{"Primeiro.txt", good}, {"Temp.Mdb", marker, Member::File, false}});
  const QByteArray sound = readBytes(path("sound.zip"));

  QByteArray spoiled = sound;
  // One changed byte leaves headers and lengths intact, so the archive still opens and only the
  // member's checksum tells.
  spoiled[spoiled.indexOf("member data to spoil")] = 'X';  // a stored member failing its checksum
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The cut at half the length loses the central directory, which stands at the end of a zip file;
  // the random bytes and the empty file never had one.
  const Case cases[] = {
      {"not a zip", randomBytes(3000, 2)},
      {"truncated", sound.left(sound.size() / 2)},
      {"member fails its checksum", spoiled},
      {"empty file", QByteArray()},
  };
  for (const Case& c : cases) {
    // Written anew for each case, so that a case which replaced the file cannot spoil the next
    // one's comparison.
    writeBytes(path("Dados/Temp.Mdb"), "the good one");
    writeBytes(path("damaged.zip"), c.bytes);
    const auto r = unzipInto(path("damaged.zip"), dados());
    EXPECT_EQ(r.status, zipkit::ArchiveDamaged) << c.name;
    EXPECT_FALSE(r.detail.isEmpty()) << c.name;
    EXPECT_TRUE(r.written.isEmpty()) << c.name;
    EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "the good one") << c.name;
    EXPECT_EQ(tree(dados()), QStringList({"Temp.Mdb"})) << c.name;  // no temporary file left
  }
}

// The members' total size may be capped: up to the cap they are written, one byte over it nothing is.
TEST_F(ZipKitTest, ACapOnTheTotalSizeRefusesTheWholeArchive) {
  writeBytes(path("Dados/a.txt"), "old");
  makeZip(path("Temp.Zip"), {{"a.txt", randomBytes(3000, 1)}, {"b.txt", QByteArray(5000, 'b')}});
  // The members hold 3000 + 5000 = 8000 bytes unpacked, so 8000 is the last cap that lets them
  // through and 7999 the first that does not. The sizes before packing count: the run of 'b' takes
  // far less room in the archive.
  for (const qint64 cap : {qint64(8000), qint64(7999)}) {
    SCOPED_TRACE(cap);
    zipkit::UnzipSettings s;
    s.archive = path("Temp.Zip");
    s.extractTo = dados();
    s.maxTotalSize = cap;
    const auto r = zipkit::unzip(s);
    EXPECT_EQ(r.status, cap == 8000 ? zipkit::Ok : zipkit::TooLarge) << r.detail.toStdString();
    if (cap == 7999) {
      EXPECT_EQ(readBytes(path("Dados/a.txt")), "old");
      EXPECT_EQ(tree(dados()), QStringList({"a.txt"}));
    }
    // The round with cap 8000 wrote both files; the next one must start again from the old a.txt
    // alone.
    writeBytes(path("Dados/a.txt"), "old");
    QFile::remove(path("Dados/b.txt"));
  }
}

// Hostile shapes against the caps: too many entries, a size stated beyond the cap, a size stated
// short of the bytes that follow, and two members for one file.
TEST_F(ZipKitTest, TheCapsAndDuplicateNamesRefuseBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    // Builds the archive when its case runs, not when the table is made, because all cases use the
    // same a.zip.
    std::function<void()> make;
    zipkit::Status status;
  };
  const Case cases[] = {
      {"more entries than the cap",
       [&] {
         std::vector<Member> many;
         // 101 members of one byte each: one over the cap of 100 set below, while their total size
         // is far under the size cap.
         for (int i = 0; i < 101; ++i) many.push_back({QByteArray("n") + QByteArray::number(i), "x"});
         makeZip(path("a.zip"), many);
       },
       zipkit::TooLarge},
      {"a size stated beyond the cap",
       [&] {
         makeZip(path("a.zip"), {{"Temp.Mdb", QByteArray(5000, '\0')}});
         // States 2147483647 bytes against a cap of 1048576. The real 5000 bytes would pass, so it
         // is the stated size that has to refuse the archive.
         stateSize(path("a.zip"), 0, 0x7FFFFFFF);
       },
       zipkit::TooLarge},
      {"a size stated short of the bytes",
       [&] {
         makeZip(path("a.zip"), {{"Temp.Mdb", QByteArray(50000, 'z')}});
         // The stated 100 bytes pass the size cap, so the mismatch with the 50000 that follow has
         // to be noticed while the member is read.
         stateSize(path("a.zip"), 0, 100);
       },
       zipkit::ArchiveDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("Dados/Temp.Mdb"), "kept");
    c.make();
    zipkit::UnzipSettings s;
    s.archive = path("a.zip");
    s.extractTo = dados();
    s.maxMembers = 100;
    s.maxTotalSize = 1 << 20;
    const auto r = zipkit::unzip(s);
    EXPECT_EQ(r.status, c.status) << r.detail.toStdString();
    EXPECT_TRUE(r.written.isEmpty());
    EXPECT_EQ(tree(dados()), QStringList({"Temp.Mdb"}));
    EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "kept");
  }

  // Two members for one file, in any letter case and folder: the first is written, the second refused.
  makeZip(path("a.zip"), {{"Temp.Mdb", "first"}, {"sub/TEMP.MDB", "second"}});
  // Dados/Temp.Mdb still holds "kept" from the loop and may be replaced by the first member. The
  // second is refused because this same run has already used the name, not because a file exists.
  const auto r = unzipInto(path("a.zip"), dados());
  EXPECT_EQ(r.status, zipkit::MembersRefused);
  EXPECT_EQ(r.written, QStringList({"Temp.Mdb"}));
  EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "first");
}

TEST_F(ZipKitTest, AMissingArchiveDoesNothing) {
  const auto r = unzipInto(path("nenhum.zip"), path("nova"));
  EXPECT_EQ(r.status, zipkit::ArchiveNotFound);
  // The archive is looked for before the target folder is made, so a wrong path leaves no empty
  // folder behind.
  EXPECT_FALSE(QFile::exists(path("nova")));
}

TEST_F(ZipKitTest, NamesFromWindowsToolsInTheOemCodePage) {
  // "Citação.Mdb" as a Brazilian Windows tool writes it: code page 850, no UTF-8 flag.
  makeZip(path("a.zip"), {{"CITA\x80\xC7O.MDB", "1"}, {"Cita\x87\xC6o.Txt", "2"}});
  // In code page 850 the bytes 0x80 and 0xC7 are "Ç" and "Ã", 0x87 and 0xC6 "ç" and "ã". They are
  // not valid UTF-8 in these places, and they have to come out as proper letters in the file
  // names.
  const auto r = unzipInto(path("a.zip"), dados());
  EXPECT_EQ(r.written, QStringList({"CITAÇÃO.MDB", "Citação.Txt"}));
}

TEST_F(ZipKitTest, WithoutOverwriteExistingFilesAreKept) {
  writeBytes(path("Dados/Temp.Mdb"), "kept");
  makeZip(path("a.zip"), {{"Temp.Mdb", "new"}, {"Outro.txt", "other"}});
  zipkit::UnzipSettings s;
  s.archive = path("a.zip");
  s.extractTo = dados();
  s.overwrite = false;
  const auto r = zipkit::unzip(s);
  // A file left alone because overwriting is off counts as kept, not refused, so the status stays
  // Ok.
  EXPECT_EQ(r.status, zipkit::Ok);
  EXPECT_EQ(r.kept, QStringList({"Temp.Mdb"}));
  EXPECT_EQ(r.written, QStringList({"Outro.txt"}));
  EXPECT_EQ(readBytes(path("Dados/Temp.Mdb")), "kept");
}

TEST_F(ZipKitTest, PackedFilesComeBackByteForByte) {
  // 300 KiB that hardly compress and 200 KiB that compress to almost nothing: the first part sends
  // real data through the packer, the second makes the size check below hold.
  const QByteArray database = randomBytes(300 * 1024, 7) + QByteArray(200 * 1024, 'z');
  const QByteArray text = QByteArray("Revelações\r\n").repeated(500);
  writeBytes(path("fora/pasta/Manutenção.Mdb"), database);
  writeBytes(path("fora/Notas.txt"), text);

  zipkit::ZipSettings z;
  z.archive = path("Cópia do Banco de Dados.Zip");
  z.include = {path("fora/pasta/Manutenção.Mdb"), path("fora/Notas.txt")};
  z.compressionLevel = 3;
  const auto packed = zipkit::zip(z);

  ASSERT_EQ(packed.status, zipkit::Ok) << packed.detail.toStdString();
  // Members are named by file name alone; the folder "pasta" of the first source does not appear.
  EXPECT_EQ(memberNames(z.archive), QStringList({"Manutenção.Mdb", "Notas.txt"}));
  EXPECT_EQ(compressionMethods(z.archive), std::vector<int>({ZIP_CM_DEFLATE, ZIP_CM_DEFLATE}));
  EXPECT_LT(QFileInfo(z.archive).size(), database.size());

  // A fresh UnzipSettings instead of the helper, whose protected names would refuse
  // "Manutenção.Mdb".
  zipkit::UnzipSettings u;  // nothing protected here
  u.archive = z.archive;
  u.extractTo = path("volta");
  const auto r = zipkit::unzip(u);
  EXPECT_EQ(r.status, zipkit::Ok);
  EXPECT_EQ(readBytes(path("volta/Manutenção.Mdb")), database);
  EXPECT_EQ(readBytes(path("volta/Notas.txt")), text);
}

TEST_F(ZipKitTest, PackingReplacesAnArchiveOnlyOnceTheNewOneIsComplete) {
  const QString archive = path("Dados/Cópia do Banco de Dados.Zip");
  makeZip(archive, {{"Antigo.txt", "old backup"}});
  const QByteArray oldArchive = readBytes(archive);
  writeBytes(path("Dados/Dados.Mdb"), "database");

  zipkit::ZipSettings z;
  z.archive = archive;
  // The existing source comes first and the missing one second, so a packer that starts writing
  // before it has looked at every source would show up as a changed archive.
  z.include = {path("Dados/Dados.Mdb"), path("Dados/Sumido.Mdb")};
  EXPECT_EQ(zipkit::zip(z).status, zipkit::SourceNotFound);
  EXPECT_EQ(readBytes(archive), oldArchive);

  z.include = {};
  EXPECT_EQ(zipkit::zip(z).status, zipkit::NothingMatched);
  EXPECT_EQ(readBytes(archive), oldArchive);

  z.include = {path("Dados/Dados.Mdb")};
  // The folder "sem pasta" does not exist, and packing does not create it, unlike unpacking with
  // its target folder.
  z.archive = path("sem pasta/x.zip");
  EXPECT_EQ(zipkit::zip(z).status, zipkit::WriteFailed);

  z.archive = archive;
  EXPECT_EQ(zipkit::zip(z).status, zipkit::Ok);
  EXPECT_EQ(memberNames(archive), QStringList({"Dados.Mdb"}));  // a fresh archive, not an update
  // The archive is written into the folder being listed, so a leftover working file would appear
  // here.
  EXPECT_EQ(tree(dados()), QStringList({"Cópia do Banco de Dados.Zip", "Dados.Mdb"}));
}

QStringList fields(const QString& message) { return message.split(u'|'); }

TEST_F(ZipKitTest, ProgressMessagesCarryActionItemAndPercentage) {
  QStringList messages;
  zipkit::setProgressSink([&](const QString& m) { messages << m; });
  writeBytes(path("Dados/Dados.Mdb"), randomBytes(200 * 1024, 3));
  zipkit::ZipSettings z;
  z.archive = path("b.zip");
  z.include = {path("Dados/Dados.Mdb")};
  ASSERT_EQ(zipkit::zip(z).status, zipkit::Ok);

  ASSERT_FALSE(messages.isEmpty());
  for (const QString& m : messages) {
    const QStringList f = fields(m);
    // Fatal on purpose: field 6 is read below and would be out of range in a shorter message.
    ASSERT_GE(f.size(), 7) << m.toStdString();
    EXPECT_EQ(f[0], u"ZIP");
    EXPECT_EQ(f[3], u"Dados.Mdb");
    EXPECT_GE(f[6].toInt(), 0);
    EXPECT_LE(f[6].toInt(), 100);
  }
  // A run opens with action 12 and closes with 13 at 100 percent; field 1 is the action, field 3
  // the item and field 6 the percentage.
  EXPECT_EQ(fields(messages.first())[1], u"12");
  EXPECT_EQ(fields(messages.last())[1], u"13");
  EXPECT_EQ(fields(messages.last())[6], u"100");

  messages.clear();
  // The fixture packs with libzip directly, so it adds no messages to the list just cleared.
  makeZip(path("c.zip"), {{"Temp.Mdb", randomBytes(100 * 1024, 4)}, {"l", "/etc", Member::Link}});
  unzipInto(path("c.zip"), path("volta"));
  QStringList actions;
  for (const QString& m : messages) actions << fields(m)[1] + u' ' + fields(m)[3];
  // Keeps the first of each equal entry, so the many messages for one member shrink to one and the
  // order of first appearance remains. The link is reported before Temp.Mdb although it stands
  // second in the archive: refusals are settled before writing starts.
  actions.removeDuplicates();
  EXPECT_EQ(actions, QStringList({"23 l", "14 Temp.Mdb", "15 Temp.Mdb"}));
}

// A progress handler that fails (a program ending from inside it) stops the run cleanly, even
// from inside libzip's packing.
TEST_F(ZipKitTest, AFailingProgressHandlerStopsTheRunAndLeavesNothingHalfDone) {
  // Throws only once the percentage is above 0, so the run is stopped with work already done, not
  // at its first message.
  zipkit::setProgressSink([](const QString& m) {
    if (m.split(u'|')[6].toInt() > 0) throw std::runtime_error("stop");
  });
  writeBytes(path("Dados/Dados.Mdb"), randomBytes(500 * 1024, 5));
  makeZip(path("old.zip"), {{"Antigo.txt", "old"}});
  const QByteArray oldArchive = readBytes(path("old.zip"));
  zipkit::ZipSettings z;
  z.archive = path("old.zip");
  z.include = {path("Dados/Dados.Mdb")};
  // The same exception type has to reach the caller; a run that swallowed it and returned a status
  // would fail here.
  EXPECT_THROW(zipkit::zip(z), std::runtime_error);
  EXPECT_EQ(readBytes(path("old.zip")), oldArchive);

  writeBytes(path("fora/Temp.Mdb"), "the good one");
  makeZip(path("new.zip"), {{"Temp.Mdb", randomBytes(500 * 1024, 6)}});
  EXPECT_THROW(unzipInto(path("new.zip"), path("fora")), std::runtime_error);
  // The half-written member must be gone as well: the listing would show its temporary file beside
  // the old Temp.Mdb.
  EXPECT_EQ(tree(path("fora")), QStringList({"Temp.Mdb"}));
  EXPECT_EQ(readBytes(path("fora/Temp.Mdb")), "the good one");
}

}  // namespace
