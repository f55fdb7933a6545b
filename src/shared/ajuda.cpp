/*
 * Opens the help pages and contact links through Abre_Arquivo behind a wait text, and tells from
 * the drives and the program folder whether this is the maker's computer, folder or copy.
 * Micro_da_Norvale stores the drive it finds in var_Unidade_Norvale, which the computer and copy
 * tests read, so it has to run before them. The folder tests work on the path alone.
 */
#include "shared/ajuda.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/form.h"
#include "platform/desktop/pointer.h"
#include "comum/fabricante.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/revelações.h"

using namespace Funções_Públicas;

namespace {
const QString Módulo = QStringLiteral("Funções Públicas");
const QString Relógio = QStringLiteral("Ícones\\Relógio.Ico");

// DoEvents lets the wait text be painted before the shell is called. The label keeps that text
// afterwards, and a vb::Error is reported under the caller's procedure name.
void Abre_Link(QWidget& janela, const QString& rótulo, const QString& aviso, const QString& endereço,
               const QString& procedimento) {
  desktop::BusyPointer ponteiro(Relógio);
  try {
    desktop::Control<QLabel>(&janela, rótulo).setText(aviso);
    desktop::DoEvents();
    // An address nothing on the machine takes (no mail program, no browser) is told as a file is.
    Abre_Arquivo(endereço);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, procedimento);
  }
}
}  // namespace

void Ajuda(const QString& tópico, QWidget& janela) {
  desktop::BusyPointer ponteiro(Relógio);
  janela.setWindowTitle(QStringLiteral("Carregando o manual on-line do sistema que irá tirar suas dúvidas; aguarde..."));
  desktop::DoEvents();
  Abre_Arquivo(App::File(QStringLiteral("Ajuda\\") + tópico + QStringLiteral(".Html")));
  janela.setWindowTitle(QStringLiteral(" "));
  desktop::DoEvents();
}

void Envia_Email_ao_Tadeno(QWidget& janela) {
  // "mailto:" right before the address: a blank or angle brackets make a link no mail program takes.
  Abre_Link(janela, QStringLiteral("lblEmail"), QStringLiteral("Abrindo e-mail; aguarde..."),
            QStringLiteral("mailto:") + Fabricante::Endereço_Email, QStringLiteral("Envia_Email_ao_Tadeno"));
}

void Visita_Site_da_Norvale_Roziraática(QWidget& janela) {
  Abre_Link(janela, QStringLiteral("lblSite"), QStringLiteral("Abrindo site; aguarde..."), Fabricante::Endereço_Site,
            QStringLiteral("Visita_Site_da_Norvale_Roziraática"));
}

bool Micro_da_Norvale() {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Processamento.Ico"));
  bool achou = false;
  // Every drive is probed, so with markers on several the last one wins.
  for (const QString& raiz : desktop::DriveRoots()) {
    // isFile makes a folder of that name not count as the marker.
    if (QFileInfo(desktop::OnDrive(raiz, QStringLiteral("\\Instala\\Utilitários\\Norvale2.Jpg"))).isFile()) {
      var_Unidade_Norvale = raiz;
      achou = true;
    }
  }
  return achou;
}

bool Computador_do_Fabricante() { return !var_Unidade_Norvale.isEmpty(); }

namespace {
// The program folder's path after its drive's root, whole.
QString Resto_da_Pasta() {
  // With the drive mounted at /media/x, /media/x/Norvale/Sis gives "Norvale/Sis". The slash added
  // to the root keeps /media/xy from matching, and a program folder that is the root itself gives
  // an empty text.
  const QString pasta = QDir::cleanPath(QDir(App::Path()).absolutePath());
  QString raiz = desktop::MountOf(pasta).point;
  if (!raiz.endsWith(u'/')) raiz += u'/';
  return pasta.startsWith(raiz) ? pasta.mid(raiz.size()) : QString();
}
}  // namespace

bool Pasta_do_Fabricante() {
  // Seven characters is the length of "norvale", so a folder such as Norvale2 passes too.
  return Resto_da_Pasta().left(7).compare(QStringLiteral("norvale"), Qt::CaseInsensitive) == 0;
}

QString Pasta_Sem_Unidade() { return Resto_da_Pasta().left(50); }

bool Cópia_do_Fabricante() {
  if (var_Unidade_Norvale.isEmpty()) return false;
  // Both sides go through cleanPath, so a trailing slash or a "." step does not make equal folders
  // differ.
  return QDir::cleanPath(App::Path()) == QDir::cleanPath(desktop::OnDrive(var_Unidade_Norvale, QStringLiteral("\\Norvale")));
}

void Instala_Ganchos_das_Janelas() {
  // The hooks are one object shared by the forms, so setting them here again replaces the earlier
  // ones.
  desktop::Form::Hooks& ganchos = desktop::Form::hooks();
  ganchos.help = [](desktop::Form& janela) { Ajuda(janela.HelpTopic(), janela); };
  ganchos.load = [](desktop::Form& janela) { var_Rotina_Atual = janela.Name(); };
  ganchos.quotation = [](desktop::Form&) { Revelações_de_Deus(true); };
}
