#include "shared/fundo.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <cmath>
#include <functional>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/filelist.h"
#include "platform/desktop/own_file.h"
#include "platform/desktop/pointer.h"
#include "platform/desktop/wallpaper.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/mensagens.h"
#include "shared/principal.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Procedimento = QStringLiteral("Muda_Fundo_Tela");

bool Passo(std::int32_t linha, const std::function<void()>& instrução) {
  return Prossegue(Módulo, Procedimento, linha, instrução);
}

bool Existe_Pasta(const QString& pasta) { return !pasta.isEmpty() && QFileInfo(pasta).isDir(); }

bool É_Figura(const QString& arquivo) {
  const QString extensão = vb::UCase(vb::Right(arquivo, 3));
  return extensão == QStringLiteral("GIF") || extensão == QStringLiteral("JPG") || extensão == QStringLiteral("BMP");
}

// What drive "C:" meant: the program's folder is on this computer, not on a network share.
bool Programa_na_Máquina_Local() { return desktop::MountOf(App::Path()).share.isEmpty(); }

// The user's row is current: picks the folder, draws the picture and shows it.
void Troca_Fundo() {
  QString local, rede;
  bool muda_área_de_trabalho = false;
  Passo(__LINE__, [&] { local = vb::Trim(var_Tabela_Principal->Fields(QStringLiteral("Biblioteca_Imagens_Local")).Value().toString()); });
  Passo(__LINE__, [&] { rede = vb::Trim(var_Tabela_Principal->Fields(QStringLiteral("Biblioteca_Imagens_Rede")).Value().toString()); });
  Passo(__LINE__, [&] { muda_área_de_trabalho = var_Tabela_Principal->Fields(QStringLiteral("Muda_Fundo_de_Tela")).Value().toBool(); });

  // A folder kept in its network form is opened where its share is mounted now.
  local = desktop::LocalPath(local);
  rede = desktop::LocalPath(rede);
  QString pasta;
  if (Existe_Pasta(local)) {
    pasta = local;
  } else if (Existe_Pasta(rede)) {
    pasta = rede;
  } else {
    pasta = App::File(QStringLiteral("Ícones"));
    // At start the default is used quietly; once the main window is up it is kept for the user.
    if (var_Principal_Ativada) {
      const QString campo = Programa_na_Máquina_Local() ? QStringLiteral("Biblioteca_Imagens_Local")
                                                        : QStringLiteral("Biblioteca_Imagens_Rede");
      Inicia_Transação();
      Trava(var_Tabela_Principal, var_Conexão_Principal, true);
      Passo(__LINE__, [&] { var_Tabela_Principal->Fields(campo).setValue(pasta); });
      Grava(var_Tabela_Principal, false);
      // A refused commit keeps the stored folders: this session draws from the default all the
      // same, and the user is still asked to name a folder.
      (void)Finaliza_Gravação(var_Tabela_Principal);
      Mensagem(29);
    }
  }

  auto& lista = Controle_Principal<desktop::FileListBox>(QStringLiteral("filImagens"));
  auto& imagem = Controle_Principal<QLabel>(QStringLiteral("imgFundo"));
  if (!Existe_Pasta(pasta)) return;
  if (!Passo(__LINE__, [&] { lista.setPath(pasta); })) return;
  if (lista.Path().isEmpty() || lista.ListCount() == 0) return;

  // The draw repeats until it meets a picture, so there must be one.
  bool há_figura = false;
  for (int i = 0; i < lista.ListCount() && !há_figura; ++i) há_figura = É_Figura(lista.List(i));
  if (!há_figura) return;

  desktop::RandomizeFromTimer();
  QString candidato;
  do {
    imagem.setScaledContents(true);
    const int entrada = static_cast<int>(std::floor(double(desktop::Rnd()) * lista.ListCount()));
    candidato = lista.Path() + u'/' + lista.List(entrada);
  } while (!É_Figura(candidato));

  // The picture folder may be one every member of the group writes to: the picture is read through
  // the door of the programs' own files, up to its bound, and one that stands refused there is told
  // and no background is drawn.
  QByteArray bytes;
  try {
    bytes = ownfile::readAll(candidato, desktop::kPictureLimit);
  } catch (const vb::Error& falha) {
    QString complemento;
    if (falha.description.startsWith(candidato + QStringLiteral(": "))) {
      const QString porquê = falha.description.mid(candidato.size() + 2);
      complemento = porquê.left(1).toUpper() + porquê.mid(1) + QStringLiteral(". ");
    }
    complemento += QStringLiteral("A figura deste arquivo não é exibida, e o fundo da tela fica como está.");
    Avisa_Falha_de_Arquivo(falha, complemento, Módulo, Procedimento);
    return;
  }
  if (!Passo(__LINE__, [&] {
        QPixmap figura;
        if (!figura.loadFromData(bytes)) throw vb::Error(481, QStringLiteral("Invalid picture"));
        imagem.setPixmap(figura);
      }))
    return;

  if (muda_área_de_trabalho) Passo(__LINE__, [&] { desktop::SetWallpaper(imagem.pixmap()); });
}

}  // namespace

void Muda_Fundo_Tela() {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Relógio.Ico"));
  try {
    Abre_Tabela(QStringLiteral("tblUsuário"));
    Passo(__LINE__, [] { var_Tabela_Principal->setIndex(QStringLiteral("idxUsuário")); });
    if (var_Usuário_Atual.isEmpty()) var_Usuário_Atual = QStringLiteral("Supervisor");
    bool achou = false;
    Passo(__LINE__, [&] {
      var_Tabela_Principal->Seek(var_Usuário_Atual);
      achou = !var_Tabela_Principal->EOF_();
    });
    if (achou) Troca_Fundo();
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, Procedimento);
  }
  var_Tabela_Principal = ado::make_recordset();
}
