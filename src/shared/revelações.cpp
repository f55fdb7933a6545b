#include "shared/revelações.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <cmath>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/own_file.h"
#include "platform/desktop/pointer.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/ajuda.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/principal.h"
#include "shared/relatório.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Módulo = QStringLiteral("Funções Públicas");
const QString Procedimento = QStringLiteral("Revelações_de_Deus");
const QString CRLF = QStringLiteral("\r\n");
constexpr std::int32_t Largura_Painel = 110;

// The quotation pane of the main window, a multi-line text box.
class Painel {
 public:
  Painel() {
    QWidget& controle = Controle_Principal<QWidget>(QStringLiteral("txtRevelações_de_Deus"));
    if (auto* simples = qobject_cast<QPlainTextEdit*>(&controle)) documento_ = simples->document();
    if (auto* rico = qobject_cast<QTextEdit*>(&controle)) documento_ = rico->document();
    if (!documento_)
      throw vb::Error(desktop::vbErrNoSuchMember, QStringLiteral("Object doesn't support this property or method"));
  }
  void Limpa() { documento_->setPlainText(QString()); }
  // The text goes in as it stands; the box takes CR LF as one line end.
  void Acrescenta(const QString& texto) {
    QTextCursor cursor(documento_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(texto);
  }

 private:
  QTextDocument* documento_ = nullptr;
};

// The paragraph wrapped to the pane's width, each line followed by CR LF.
void Acrescenta_Parágrafo(Painel& painel, const QString& parágrafo) {
  Edita_Parágrafo(parágrafo, Largura_Painel, false, false);
  for (std::int32_t i = 1; i <= var_Quantidade_Linhas_Parágrafo; ++i)
    painel.Acrescenta(var_Linhas_Parágrafo[i] + CRLF);
}

// Shows the quotation in the pane: paragraphs end at an empty line, and an empty line stands
// between them in the pane.
void Exibe_Citação(const QString& caminho) {
  const QStringList linhas = Linhas_do_Arquivo(caminho);
  Painel painel;
  painel.Limpa();
  QString parágrafo;
  for (const QString& linha : linhas) {
    var_Linha_Arquivo = linha;
    if (!linha.isEmpty()) {
      parágrafo += linha + u' ';
    } else {
      Acrescenta_Parágrafo(painel, parágrafo);
      painel.Acrescenta(CRLF);
      parágrafo.clear();
    }
    desktop::DoEvents();
  }
  Acrescenta_Parágrafo(painel, parágrafo);
}

// Keeps the number of quotation files in the configuration record when it changed.
void Guarda_Quantidade(std::int32_t quantidade) {
  Abre_Tabela_Secundária(QStringLiteral("tblConfigur"));
  if (Lastrec(var_Tabela_Secundária->Source(), var_Conexão_Principal) <= 0) return;
  bool difere = false;
  if (!Prossegue(Módulo, Procedimento, __LINE__, [&] {
        var_Tabela_Secundária->MoveFirst();
        // A count never stored (Null) differs from any count.
        const QVariant guardada = var_Tabela_Secundária->Fields(QStringLiteral("Versão_Revelações_de_Deus")).Value();
        difere = guardada.isNull() || guardada.toLongLong() != quantidade;
      }))
    return;
  if (!difere) return;
  Inicia_Transação();
  Trava(var_Tabela_Secundária, var_Conexão_Secundária, true);
  Prossegue(Módulo, Procedimento, __LINE__, [&] {
    var_Tabela_Secundária->Fields(QStringLiteral("Versão_Revelações_de_Deus")).setValue(quantidade);
  });
  Grava(var_Tabela_Secundária, false);
  // Refused, the stored count stays, and the next quotation tries again.
  (void)Finaliza_Gravação(var_Tabela_Secundária);
}

}  // namespace

QString Arquivo_na_Pasta(const QString& pasta, const QString& nome) {
  const QString exato = pasta + u'/' + nome;
  if (QFileInfo(exato).isFile()) return exato;
  for (const QString& arquivo : QDir(pasta).entryList(QDir::Files))
    if (arquivo.compare(nome, Qt::CaseInsensitive) == 0) return pasta + u'/' + arquivo;
  return exato;
}

QStringList Linhas_do_Arquivo(const QString& caminho) {
  // Only the program's own file, read without waiting on what stands at the name and up to the most
  // a quotation holds: whoever may write in Ajuda may have put anything there.
  if (ownfile::at(caminho) == ownfile::Kind::None) throw vb::Error(53, QStringLiteral("File not found"));
  const QString texto = text::decodeTextFile(ownfile::readAll(caminho, Maior_Citação));
  if (texto.isEmpty()) return {};
  static const QRegularExpression fim_de_linha(QStringLiteral("\r\n|\r|\n"));
  QStringList linhas = texto.split(fim_de_linha);
  if (texto.endsWith(u'\n') || texto.endsWith(u'\r')) linhas.removeLast();
  return linhas;
}

QString Pasta_das_Citações() {
  if (!var_Unidade_Norvale.isEmpty()) return desktop::OnDrive(var_Unidade_Norvale, QStringLiteral("\\Norvale\\Ajuda"));
  return App::File(QStringLiteral("Ajuda"));
}

void Revelações_de_Deus(bool abrir) {
  desktop::BusyPointer ponteiro(QStringLiteral("Ícones\\Relógio.Ico"));
  try {
    const QString pasta = Pasta_das_Citações();
    const QStringList arquivos =
        QDir(pasta).entryList(QStringList{QStringLiteral("Cit_*.Txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    std::int32_t quantidade = 0;
    for (const QString& arquivo : arquivos) {
      var_Arquivo_Encontrado = arquivo;
      ++quantidade;
    }
    var_Arquivo_Encontrado.clear();  // the listing has run to its end

    desktop::RandomizeFromTimer();
    if (var_Citação_Atual == 0) var_Citação_Atual = std::floor(double(desktop::Rnd()) * quantidade + 1);

    const auto número = static_cast<long long>(var_Citação_Atual);
    const QString caminho =
        Arquivo_na_Pasta(pasta, QStringLiteral("cit_") + vb::ZeroPad(número, 4) + QStringLiteral(".txt"));
    // A quotation that is not there (none at all, or a gap in the numbers) is neither opened nor
    // shown.
    const bool existe = QFileInfo(caminho).isFile();

    if (abrir) {
      var_Citação_Atual = 0;
      if (!existe) return;
      // Read-only, so the viewer does not change the quotation. A file this user may not write is
      // safe already; one whose mode only its owner may change is opened as it is.
      if (QFileInfo(caminho).isWritable()) {
        QFile arquivo(caminho);
        arquivo.setPermissions(arquivo.permissions() &
                               ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
      }
      Abre_Arquivo(caminho);
      return;
    }

    if (número == 1 || !existe) return;
    Exibe_Citação(caminho);
    Guarda_Quantidade(quantidade);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, Módulo, Procedimento);
  }
}
