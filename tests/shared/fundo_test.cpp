// The background picture: where the pictures are looked for, the default folder kept for the user
// with message 29, the random draw, the wallpaper's picture, and the folders that give no picture.
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/wallpaper.h"
#include "shared/estado.h"
#include "shared/fundo.h"
#include "shared/mensagens.h"
#include "shared/principal_fixture.h"
#include "shared/tabelas.h"

namespace {

using namespace Funções_Públicas;
using principaltest::PrincipalTest;

// A 1 x 1 GIF (Qt reads GIF but does not write it).
const QByteArray Gif_1x1 = QByteArray::fromHex(
    "47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// Fixture for Muda_Fundo_Tela. A test stores a user's two picture folders with usuário, calls the
// routine, then reads the result from principal: the folder in filImagens and the picture in
// imgFundo, with the boxes shown kept in fake. The planted pictures differ in size, 8 x 6 in
// Ícones, 4 x 4 in local and 3 x 3 in rede, so the size of the background tells which folder it
// came from.
class FundoTest : public PrincipalTest {
 protected:
  void SetUp() override {
    PrincipalTest::SetUp();
    montagens(false);
    figura(file(QStringLiteral("Ícones/Amanhecer.jpg")), 8, 6);
    writeFile(QStringLiteral("Ícones/Relógio.Ico"), "ico");  // the pointers are no pictures
    figura(local.path() + QStringLiteral("/local.bmp"), 4, 4);
    figura(rede.path() + QStringLiteral("/rede.bmp"), 3, 3);
  }
  // The mount table is set through a free function and names a file of this test, so it is
  // replaced here rather than left for the test that runs next.
  void TearDown() override {
    desktop::SetMountTable(QString());
    PrincipalTest::TearDown();
  }
  // The program's folder on this computer, or on a network share.
  void montagens(bool programa_na_rede) {
    // The network folder is a share mounted here.
    QByteArray tabela = "/dev/sda1 / ext4 rw 0 0\n//servidor/fotos " + rede.path().toUtf8() + " cifs rw 0 0\n";
    // With this line the program's own folder is the mount point of a cifs share and so counts as
    // a network folder. Blanks separate the fields of a mount line, so the paths put into it must
    // hold none.
    if (programa_na_rede) tabela += "//servidor/quiribo " + App::Path().toUtf8() + " cifs rw 0 0\n";
    writeFile(QStringLiteral("mounts"), tabela);
    desktop::SetMountTable(file(QStringLiteral("mounts")));
  }
  // A null formato lets Qt choose the format from the file's extension. The ASSERT inside returns
  // from this helper alone: the test is marked as failed but goes on after the call.
  static void figura(const QString& caminho, int largura, int altura, const char* formato = nullptr) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkCyan);
    ASSERT_TRUE(imagem.save(caminho, formato)) << caminho.toStdString();
  }
  // The size is that of the loaded picture, not of the area it is stretched over, because scaled
  // contents change the painting and not the pixmap. After a clear() it is empty.
  QSize fundo() const { return principal->imgFundo->pixmap().size(); }
  QStringList caixas() const {
    QStringList textos;
    for (const auto& caixa : fake.boxes) textos << caixa.prompt;
    return textos;
  }

  QTemporaryDir local, rede;
};

TEST_F(FundoTest, LocalFolderElseNetworkFolderElseÍconesKeptForTheUserWithMessage29) {
  const QString ícones = App::File(QStringLiteral("Ícones"));
  // The box is expected to hold the text of message 29 with three exclamation marks joined to it.
  const QString mensagem_29 = Mensagem_Sistema(29) + QStringLiteral("!!!");
  // A path that is set but has no folder behind it. The cases use it beside an empty QString, a
  // folder not set at all, and both must lead on to the next choice.
  const QString falta = file(QStringLiteral("não existe"));
  struct Caso {
    const char* nome;
    QString local, rede;
    bool ativada, programa_na_rede;
    // pasta is the folder the file list must end on; guardada_local and guardada_rede are the
    // user's settings as they must read afterwards, which differ from local and rede when Ícones
    // was kept.
    QString pasta, guardada_local, guardada_rede;
    QSize figura;
    bool mensagem;
  };
  // In the network form case the setting "//servidor/fotos" is matched to its mount point, so the
  // list shows rede.path() while the stored setting keeps its form. In the last two cases Ícones
  // is kept for the user: in the local setting when the program is on this computer, in the
  // network setting when its folder is a share. With var_Principal_Ativada false, as in the "at
  // start" case, Ícones is used but neither stored nor told.
  const Caso casos[] = {
      {"both exist", local.path(), rede.path(), true, false, local.path(), local.path(), rede.path(), {4, 4}, false},
      {"local missing", falta, rede.path(), true, false, rede.path(), falta, rede.path(), {3, 3}, false},
      {"network folder in its network form", falta, QStringLiteral("//servidor/fotos"), true, false, rede.path(), falta,
       QStringLiteral("//servidor/fotos"), {3, 3}, false},
      {"neither, at start", falta, falta, false, false, ícones, falta, falta, {8, 6}, false},
      {"neither, program here", falta, QString(), true, false, ícones, ícones, QString(), {8, 6}, true},
      {"neither, program on a share", QString(), falta, true, true, ícones, QString(), ícones, {8, 6}, true},
  };
  // The maintenance rows add up from case to case, so the expected number is a running total: 0
  // for the first four cases, then 1 and 2.
  int gravações = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    usuário(QStringLiteral("Supervisor"), caso.local, caso.rede, false);
    montagens(caso.programa_na_rede);
    var_Principal_Ativada = caso.ativada;
    // Without this a case that drew nothing could pass on the picture of the case before, since
    // the last three expect the same 8 x 6.
    principal->imgFundo->clear();
    fake.boxes.clear();

    Muda_Fundo_Tela();
    EXPECT_EQ(principal->filImagens->Path(), caso.pasta);
    EXPECT_EQ(fundo(), caso.figura);
    EXPECT_TRUE(principal->imgFundo->hasScaledContents());
    EXPECT_EQ(caixas(), caso.mensagem ? QStringList{mensagem_29} : QStringList{});
    EXPECT_EQ(doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Biblioteca_Imagens_Local")).toString(), caso.guardada_local);
    EXPECT_EQ(doUsuário(QStringLiteral("Supervisor"), QStringLiteral("Biblioteca_Imagens_Rede")).toString(), caso.guardada_rede);
    if (caso.mensagem) ++gravações;
    EXPECT_EQ(manutenções().size(), gravações);  // one save for each folder kept
    // The loop itself does not reset this state, so the cases that save nothing stand before the
    // two that do. A new case without a message belongs ahead of them.
    EXPECT_EQ(var_Estado_Transação, caso.mensagem ? QStringLiteral("Finalizou Transação") : QString());
    EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateClosed);
  }
  EXPECT_TRUE(fake.ends.empty());
}

// The drawn value times the number of entries, cut to a whole number, is the index in the list.
// With six entries 0.2 gives 1.2, so b.txt; 0.5 gives 3, d.jpeg; 0.4 gives 2.4, c.JPG. The
// extension is compared without regard to case, and jpeg is not among those accepted.
TEST_F(FundoTest, TheDrawTakesAnyEntryAndDrawsAgainUntilItIsAGifJpgOrBmp) {
  QDir pasta(local.path());
  // The picture from SetUp has to go to keep the list at six entries. With seven, 0.99 would give
  // index 6, local.bmp itself, and the draw expected to be repeated would succeed at once.
  pasta.remove(QStringLiteral("local.bmp"));
  // In name order: a.bmp, b.txt, c.JPG, d.jpeg, e.gif, leia-me.
  figura(local.path() + QStringLiteral("/a.bmp"), 5, 5);
  // The temporary QFile closes at the end of the statement and leaves an empty file; the draw
  // needs no more than its name.
  QFile(local.path() + QStringLiteral("/b.txt")).open(QIODevice::WriteOnly);
  figura(local.path() + QStringLiteral("/c.JPG"), 7, 3, "JPG");
  figura(local.path() + QStringLiteral("/d.jpeg"), 2, 2, "JPG");
  QFile gif(local.path() + QStringLiteral("/e.gif"));
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
  gif.write(Gif_1x1);
  // Closing writes out the buffered bytes, so the whole GIF is on disk before the routine loads
  // it.
  gif.close();
  QFile(local.path() + QStringLiteral("/leia-me")).open(QIODevice::WriteOnly);
  usuário(QStringLiteral("Supervisor"), local.path(), QString(), false);

  struct Sorteio {
    std::deque<float> valores;
    QSize figura;
  };
  const Sorteio sorteios[] = {
      {{0.0f}, {5, 5}},               // the first entry
      {{0.2f, 0.5f, 0.4f}, {7, 3}},   // b.txt, d.jpeg, then c.JPG
      {{0.7f}, {1, 1}},               // e.gif
      {{0.99f, 0.6f, 0.0f}, {5, 5}},  // leia-me, d.jpeg, then a.bmp
  };
  for (const Sorteio& sorteio : sorteios) {
    fake.rndValues = sorteio.valores;
    Muda_Fundo_Tela();
    // The list holds the files that are not pictures too; they are passed over at the draw, not
    // when the folder is listed.
    EXPECT_EQ(principal->filImagens->ListCount(), 6);
    EXPECT_EQ(fundo(), sorteio.figura);
    // An empty queue shows that as many values were drawn as the case lists, so the refused
    // entries really were drawn and drawn again.
    EXPECT_TRUE(fake.rndValues.empty());
  }
}

// Drawing again until a picture comes up would not end in a folder that has none, so the routine
// must find this out before its first draw. One folder holds a .jpeg and a .txt, neither of them
// accepted, and the other is empty.
TEST_F(FundoTest, AFolderWithoutPicturesLeavesTheBackgroundAsItWas) {
  QTemporaryDir sem_figuras, vazia;
  figura(sem_figuras.path() + QStringLiteral("/foto.jpeg"), 2, 2, "JPG");
  QFile(sem_figuras.path() + QStringLiteral("/notas.txt")).open(QIODevice::WriteOnly);
  const QString pastas[] = {sem_figuras.path(), vazia.path()};
  for (const QString& pasta : pastas) {
    usuário(QStringLiteral("Supervisor"), pasta, QString(), true);
    // No planted picture is 9 x 9, so this size afterwards means that the background was left
    // alone.
    principal->imgFundo->setPixmap(QPixmap(9, 9));
    fake.rndValues = {0.5f};
    Muda_Fundo_Tela();
    EXPECT_EQ(principal->filImagens->Path(), pasta);
    EXPECT_EQ(fundo(), QSize(9, 9));
    EXPECT_EQ(fake.rndValues.size(), 1u);  // nothing drawn
  }
  // Ícones missing as well: nothing changes either.
  usuário(QStringLiteral("Supervisor"), QString(), QString(), true);
  // Ícones is the last choice when neither setting gives a folder; removing it leaves the routine
  // nowhere to look.
  QDir(App::File(QStringLiteral("Ícones"))).removeRecursively();
  Muda_Fundo_Tela();
  EXPECT_EQ(fundo(), QSize(9, 9));
  // The user's settings asked for the wallpaper's picture in each of the three calls, yet without
  // a picture drawn no file may appear.
  EXPECT_FALSE(QFile::exists(desktop::WallpaperFile()));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_TRUE(fake.ends.empty());
}

TEST_F(FundoTest, TheWallpapersPictureIsWrittenOnlyWhenTheUserAskedForIt) {
  writeFile(QStringLiteral("Área de trabalho/Wallpaper.bmp"), "antigo");
  usuário(QStringLiteral("Supervisor"), local.path(), QString(), false);
  Muda_Fundo_Tela();
  EXPECT_EQ(fundo(), QSize(4, 4));
  // The old bytes, which are no picture at all, show that the file was not touched even though a
  // background was drawn.
  EXPECT_EQ(readFile(QStringLiteral("Área de trabalho/Wallpaper.bmp")), QByteArray("antigo"));

  usuário(QStringLiteral("Supervisor"), QString(), rede.path(), true);
  Muda_Fundo_Tela();
  const QByteArray bmp = readFile(QStringLiteral("Área de trabalho/Wallpaper.bmp"));
  // A BMP file starts with the letters BM. The decoded size of 3 x 3 then shows that it is the
  // picture from the network folder just drawn, not one left from the first call.
  EXPECT_TRUE(bmp.startsWith("BM"));
  EXPECT_EQ(QImage::fromData(bmp).size(), QSize(3, 3));
}

TEST_F(FundoTest, BeforeLoginTheSupervisorsSettingsAreUsedAndAnUnknownUserChangesNothing) {
  usuário(QStringLiteral("Supervisor"), local.path(), QString(), false);
  usuário(QStringLiteral("Maria"), rede.path(), QString(), false);
  Muda_Fundo_Tela();
  // The test names no current user before the first call; the routine is expected to leave
  // Supervisor in the variable, not merely to read that user's settings.
  EXPECT_EQ(var_Usuário_Atual, QStringLiteral("Supervisor"));
  EXPECT_EQ(principal->filImagens->Path(), local.path());

  var_Usuário_Atual = QStringLiteral("Maria");
  Muda_Fundo_Tela();
  EXPECT_EQ(principal->filImagens->Path(), rede.path());

  // No settings were stored for this name. The folder therefore stays at Maria's and the 9 x 9
  // mark survives.
  var_Usuário_Atual = QStringLiteral("Fulano");
  // With the window active, a user whose folders are missing would get message 29. Setting this
  // makes the empty box list below tell an unknown user from that case.
  var_Principal_Ativada = true;
  principal->imgFundo->setPixmap(QPixmap(9, 9));
  Muda_Fundo_Tela();
  EXPECT_EQ(principal->filImagens->Path(), rede.path());
  EXPECT_EQ(fundo(), QSize(9, 9));
  EXPECT_TRUE(fake.boxes.empty());
  EXPECT_EQ(var_Tabela_Principal->State(), ado::adStateClosed);
}

// The picture folder may be one every member of the group writes to: a picture drawn there that is
// a link to a picture of the user's, or a file beyond the bound of a picture, is told in a box
// naming it, no background is drawn, and the program goes on.
TEST_F(FundoTest, APictureThatIsALinkOrBeyondItsBoundIsToldAndNoBackgroundIsDrawn) {
  QTemporaryDir fora;
  ASSERT_TRUE(fora.isValid());
  const QString do_usuário = fora.filePath(QStringLiteral("privada.bmp"));
  figura(do_usuário, 5, 5);
  // The owner, who runs the test, can still read the picture, so the refusal comes from the link
  // and not from the permissions.
  ASSERT_EQ(::chmod(QFile::encodeName(do_usuário).constData(), 0600), 0);
  const QString sorteada = local.path() + QStringLiteral("/local.bmp");
  struct Caso {
    const char* nome;
    std::function<bool()> planta;
    const char* caixa;  // a piece of the box's text
  };
  const std::vector<Caso> casos = {
      {"a link to a picture of the user's",
       [&] { return ::symlink(QFile::encodeName(do_usuário).constData(), QFile::encodeName(sorteada).constData()) == 0; },
       "ligação simbólica"},
      {"a picture beyond the bound (sparse)",
       [&] {
         // The file begins as a valid 4 x 4 picture and is then stretched to one byte past the
         // limit, which leaves its size as the one reason to refuse it.
         figura(sorteada, 4, 4);
         QFile f(sorteada);
         return f.resize(desktop::kPictureLimit + 1);
       },
       "(Código 321)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Removing a link removes the link and not the picture it points to. The name must be free
    // before planting: symlink fails on an existing name, and saving through a leftover link would
    // write into the user's picture.
    QFile::remove(sorteada);
    ASSERT_TRUE(c.planta());
    usuário(QStringLiteral("Supervisor"), local.path(), QString(), false);
    principal->imgFundo->clear();
    fake.boxes.clear();

    Muda_Fundo_Tela();

    EXPECT_TRUE(principal->imgFundo->pixmap().isNull());
    ASSERT_EQ(fake.boxes.size(), 1u);
    EXPECT_TRUE(fake.boxes[0].prompt.contains(sorteada)) << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.boxes[0].prompt.contains(QString::fromUtf8(c.caixa))) << fake.boxes[0].prompt.toStdString();
    EXPECT_TRUE(fake.ends.empty());
  }
  QFile::remove(sorteada);
}

// The name ends in .jpg, so the draw accepts it, and the failure comes later, when the text inside
// is loaded as a picture. Unlike a link or a file that is too large, this ends the program: the
// end arrives here as a ProgramEnded exception with code 1 in fake.ends, and the log names the
// routine.
TEST_F(FundoTest, APictureThatCannotBeLoadedGoesToTheErrorRoutine) {
  QDir(local.path()).remove(QStringLiteral("local.bmp"));
  QFile estragada(local.path() + QStringLiteral("/estragada.jpg"));
  ASSERT_TRUE(estragada.open(QIODevice::WriteOnly));
  estragada.write("isto não é uma figura");
  estragada.close();
  usuário(QStringLiteral("Supervisor"), local.path(), QString(), false);
  EXPECT_THROW(Muda_Fundo_Tela(), desktop::ProgramEnded);
  EXPECT_EQ(fake.ends, std::vector<int>{1});
  EXPECT_TRUE(readFile(QStringLiteral("Log de Ocorrências.Log")).contains("Muda_Fundo_Tela"));
}

}  // namespace
