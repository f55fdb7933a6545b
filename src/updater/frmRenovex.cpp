#include "updater/frmRenovex.h"

#include <QDeadlineTimer>
#include <chrono>
#include <new>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/ado/presence.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/drives.h"
#include "platform/desktop/own_file.h"
#include "platform/error.h"
#include "platform/text/vb.h"
#include "comum/conexão.h"
#include "comum/descompacta_zip.h"
#include "updater/arquivos_renovex.h"
#include "updater/funções_sistema_renovex.h"
#include "updater/regras_renovex.h"

using namespace Funções_Sistema_Renovex;
namespace arq = Arquivos_Renovex;

namespace {

const QString Nome_Citação = QStringLiteral("Citação.Mdb");
const QString Nome_Temp = QStringLiteral("Temp.Mdb");

// The maker's marker on the drive that holds the program folder; "" when no drive of the drive
// model holds it.
QString Marca_do_Fabricante() {
  const QString pasta = QDir::cleanPath(QFileInfo(App::Path()).absoluteFilePath());
  QString unidade;
  for (const QString& raiz : desktop::DriveRoots()) {
    const QString limpa = QDir::cleanPath(QFileInfo(raiz).absoluteFilePath());
    const bool contém = pasta == limpa || pasta.startsWith(limpa.endsWith(u'/') ? limpa : limpa + u'/');
    if (contém && limpa.size() > unidade.size()) unidade = limpa;
  }
  if (unidade.isEmpty()) return QString();
  return desktop::OnDrive(unidade, QStringLiteral("\\Instala\\Utilitários\\Norvale2.Jpg"));
}

// A database file opened read-only through the programs' functions, closed on every way out. Only
// the program's own regular file that this user may read is opened, and never a link: anything
// else standing at the name, or at its journal's (which SQLite reads by name), raises its error and
// stays as it is, and no open waits on a pipe. Its reads are bounded in time as a fetch is: a
// delivered file may hold a view that never ends, and a read still running at the deadline is
// interrupted and fails.
struct Somente_Leitura {
  explicit Somente_Leitura(const QString& caminho) : prazo(std::chrono::seconds(Tempo_Limite())) {
    const int arquivo = ownfile::openForReading(caminho);
    if (arquivo < 0) ownfile::fail(caminho, errno, true);
    ::close(arquivo);
    ado::refuseForeignJournals(caminho);
    // What stands at the name may change after the look: SQLite's own open keeps the same rule.
    ado::guardSqliteOpens();
    ado::forgetRefusedOpen();  // a refusal told for this open is one made by it
    código = sqlite3_open_v2(QFile::encodeName(caminho).constData(), &banco,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (código != SQLITE_OK) Recusa_Se_Guardado();
    if (código == SQLITE_OK) {
      ado::protectFromSchema(banco);
      ado::installJetFunctions(banco);
      sqlite3_progress_handler(
          banco, 1000, [](void* dados) { return static_cast<Somente_Leitura*>(dados)->prazo.hasExpired() ? 1 : 0; },
          this);
    }
  }
  Somente_Leitura(const Somente_Leitura&) = delete;
  Somente_Leitura& operator=(const Somente_Leitura&) = delete;
  ~Somente_Leitura() { sqlite3_close(banco); }
  // An open SQLite made by itself that found something else than a file at the name (a pipe, a
  // link put there since the look) raises that name's error; the handle is closed first.
  void Recusa_Se_Guardado() {
    QString recusado;
    int erro_recusa = 0;
    if ((código & 0xFF) != SQLITE_CANTOPEN || !ado::lastRefusedOpen(&recusado, &erro_recusa)) return;
    sqlite3_close(banco);
    banco = nullptr;
    ownfile::fail(recusado, erro_recusa, true);
  }
  QString mensagem() const { return banco ? QString::fromUtf8(sqlite3_errmsg(banco)) : QStringLiteral("out of memory"); }
  // Prepares and steps the statement once: false, with the message kept, when it fails.
  bool executa(const QString& sql, qint64* valor = nullptr) {
    sqlite3_stmt* instrução = nullptr;
    ado::forgetRefusedOpen();  // SQLite reads the file, and its journal, only now
    código = sqlite3_prepare_v2(banco, sql.toUtf8().constData(), -1, &instrução, nullptr);
    if (código == SQLITE_OK) {
      código = sqlite3_step(instrução);
      if (código == SQLITE_ROW && valor) *valor = sqlite3_column_int64(instrução, 0);
      if (código == SQLITE_ROW || código == SQLITE_DONE) código = SQLITE_OK;
    }
    if (código != SQLITE_OK) {
      sqlite3_finalize(instrução);
      instrução = nullptr;
      Recusa_Se_Guardado();
    }
    if (código != SQLITE_OK)
      erro = (código & 0xFF) == SQLITE_INTERRUPT
                 ? QStringLiteral("the read took longer than %1 seconds").arg(Tempo_Limite())
                 : mensagem();
    sqlite3_finalize(instrução);
    return código == SQLITE_OK;
  }
  QDeadlineTimer prazo;
  sqlite3* banco = nullptr;
  int código = SQLITE_OK;
  QString erro;
};

const std::int32_t Erro_Banco = vb::hresult(0x80004005);

// What Quiribo's start-up import needs of a delivered file: a database that opens and holds
// tblRevelação with its three columns.
void Confere_Citação(const QString& caminho) {
  Somente_Leitura banco(caminho);
  if (banco.código != SQLITE_OK)
    throw vb::Error(Erro_Banco, Nome_Citação + QStringLiteral(": ") + banco.mensagem());
  if (!banco.executa(QStringLiteral(
          "SELECT Palavra_Chave, Código_Revelação_de_Deus, Quantidade_Linhas FROM tblRevelação LIMIT 1")))
    throw vb::Error(Erro_Banco, Nome_Citação + QStringLiteral(": ") + banco.erro);
}

// A Temp.Mdb that holds exported questions, adaptation requests or dynamics waits for the maker.
// Nothing at the name is no export; a file that cannot be read (anything but the program's own
// regular file this user may read, a read that fails) is never taken for none: its error is raised
// and the file stays where it is.
bool Guarda_Exportação(const QString& caminho) {
  if (ownfile::at(caminho) == ownfile::Kind::None) return false;
  Somente_Leitura banco(caminho);
  if (banco.código != SQLITE_OK) throw vb::Error(Erro_Banco, caminho + QStringLiteral(": ") + banco.mensagem());
  for (const char* tabela : {"tblPergunta", "tblAdaptação", "tblDinâmica"}) {
    qint64 há = 0;
    if (banco.executa(QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(QString::fromUtf8(tabela)), &há)) {
      if (há) return true;
      continue;
    }
    // No such table holds no export; any other failure, a read that ran out of time included, is
    // the file's error.
    if ((banco.código & 0xFF) != SQLITE_ERROR)
      throw vb::Error(Erro_Banco, caminho + QStringLiteral(": ") + banco.erro);
  }
  return false;
}

// An export waiting at Temp.Mdb holds the update back: error 58 ("File already exists").
const std::int32_t Erro_Exportação_Aguardando = 58;

QString Texto_Exportação_Aguardando(const QString& versão_site, const QString& caminho) {
  return QStringLiteral("As Revelações de Deus da versão ") + versão_site +
         QStringLiteral(" não foram instaladas: o arquivo ") + caminho +
         QStringLiteral(" guarda uma exportação que aguarda o envio à Norvale. Elas serão instaladas por uma "
                        "próxima execução, quando esse arquivo não estiver mais na pasta Dados");
}

// The place of the delivery, Temp.Mdb under the spelling the folder holds. An update goes in whole
// or not at all: while an export waits there, none of the archive may reach Ajuda either (Quiribo
// counts its quotation files there as the local version, which would then pass for delivered), so
// the run ends with its record, and the version stays behind the site's for a later run.
QString Lugar_da_Entrega(const QString& dados, const QString& versão_site) {
  QString nome_temp = arq::Localiza(dados, Nome_Temp);
  if (nome_temp.isEmpty()) nome_temp = Nome_Temp;
  const QString caminho = dados + u'/' + nome_temp;
  if (Guarda_Exportação(caminho))
    throw vb::Error(Erro_Exportação_Aguardando, Texto_Exportação_Aguardando(versão_site, caminho));
  return caminho;
}

// The names of Citação.Mdb and of the files SQLite keeps beside it, in any letter case.
bool Da_Família_Citação(const QString& entrada) {
  const auto dobra = [](const QString& nome) { return nome.normalized(QString::NormalizationForm_C).toCaseFolded(); };
  const QString nome = dobra(entrada);
  for (const char* resto : {"", "-journal", "-wal", "-shm"})
    if (nome == dobra(Nome_Citação + QString::fromLatin1(resto))) return true;
  return false;
}

// Whatever stands at the run's work names in Ajuda (Citação.Mdb and its journal in any letter case,
// and with `baixados` the fetched files) is removed as what it is: a link as a link, a folder with
// what it holds, nothing behind a link followed. A journal left by a run that was stopped would
// otherwise roll every later read of a delivery back.
void Limpa_Área_de_Trabalho(const QString& ajuda, bool baixados) {
  QStringList nomes;
  for (const QString& entrada :
       QDir(ajuda).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (Da_Família_Citação(entrada)) nomes << entrada;
  if (baixados) nomes << QStringLiteral("Citacao.Tmp") << QStringLiteral("Citacao.Zip");
  for (const QString& nome : nomes) arq::Remove_Como_Está(ajuda + u'/' + nome);
}

}  // namespace

QString frmRenovex::Caption() const { return var_Título_Janela; }
void frmRenovex::setCaption(const QString& caption) { var_Título_Janela = caption; }

QStringList frmRenovex::Arquivos_Protegidos_Ajuda() {
  QStringList nomes = {QStringLiteral("Citacao.Zip"), QStringLiteral("Citacao.Tmp"), QStringLiteral("Citando.Txt")};
  for (const char* resto : {"-journal", "-wal", "-shm"}) nomes << Nome_Citação + QString::fromLatin1(resto);
  nomes << QStringLiteral("Citação.ldb");
  return nomes;
}

void frmRenovex::Form_Load() {
  const QString ajuda = App::File(QStringLiteral("Ajuda"));
  const QString dados = App::File(QStringLiteral("Dados"));
  const QString marcador = ajuda + QStringLiteral("/Citando.Txt");
  const QString versão = ajuda + QStringLiteral("/Citacao.Tmp");
  const QString arquivo = ajuda + QStringLiteral("/Citacao.Zip");
  const auto linha_marcador = [](const char* recurso) {
    return QStringLiteral("Processo de baixa do arquivo ") + QString::fromLatin1(recurso) +
           QStringLiteral(" hospedado no site iniciado às ") + vb::FormatTime(desktop::Time()) + QStringLiteral(" hs...");
  };

  std::int32_t linha = 10;
  try {
    setCaption(QStringLiteral("Renovex"));

    linha = 20;
    const std::int32_t conectado = Estado_Conexão();

    linha = 30;
    const QString marca = Marca_do_Fabricante();
    // The maker's own file on the maker's own drive: a link there counts as the file it names.
    const bool fabricante = !marca.isEmpty() && QFileInfo(marca).isFile();
    linha = 40;
    if (conectado != 1 || fabricante) return;

    linha = 60;
    // A run makes its marker a regular file of one name: anything else standing there (a link, a
    // second name of some file, a folder, a pipe) is no run's marker, and is removed as what it is
    // so that it never stops this run or a later one.
    arq::Remove_Estranho(marcador);
    if (arq::Existe(marcador)) {
      linha = 70;
      const QDateTime escrito = arq::Data_Modificação(marcador);
      linha = 100;
      const QDateTime agora = desktop::Now();
      linha = 120;
      if (Regras_Renovex::Marcador_Vencido(escrito, agora)) {
        linha = 130;
        arq::Apaga(marcador);
      }
    }

    linha = 170;
    if (arq::Existe(marcador) && !arq::Existe(versão)) {
      linha = 180;
      arq::Apaga(marcador);
    }

    linha = 200;
    if (arq::Existe(marcador)) return;  // another run is fetching

    linha = 230;
    if (!var_Conexão_Principal->ConnectionString().isEmpty()) {
      linha = 240;
      if (var_Conexão_Principal->State() == ado::adStateOpen) var_Conexão_Principal->Close();
    }
    linha = 260;
    // The opener never makes a missing file: a folder without Dados.Mdb stays without it.
    var_Conexão_Principal->Open(Conexão_Dados(QStringLiteral("Dados.Mdb")));
    linha = 270;
    if (var_Tabela_Principal->State() == ado::adStateOpen) var_Tabela_Principal->Close();
    var_Tabela_Principal = ado::make_recordset();
    linha = 280;
    Abre_Tabela(QStringLiteral("tblConfigur"));
    linha = 290;
    if (Lastrec(var_Tabela_Principal->Source(), var_Conexão_Principal) != 0) {
      linha = 300;
      var_Tabela_Principal->MoveFirst();
    }
    linha = 320;
    const QVariant valor_local = var_Tabela_Principal->Fields("Versão_Revelações_de_Deus").Value();
    if (!valor_local.isValid()) throw vb::Error(94, QStringLiteral("Invalid use of Null"));
    const QString versão_local = QString::number(valor_local.toInt());

    linha = 330;
    // Created only where none stands: a run that started meanwhile keeps the field.
    if (!arq::Cria_Exclusivo(marcador, linha_marcador("CITACAO.TMP"))) return;
    Marcador_da_Execução(marcador);
    linha = 340;
    Limpa_Área_de_Trabalho(ajuda, true);

    linha = 360;
    Baixa_Nova_Versão(versão, Endereço_Recurso(QStringLiteral("norvale_citacao/citacao.tmp")), Limite_Arquivo_Versão);

    linha = 370;
    if (arq::Existe(marcador)) {
      linha = 380;
      arq::Apaga(marcador);
    }
    Marcador_da_Execução(QString());

    linha = 400;
    if (!arq::Existe(versão)) return;

    linha = 410;
    const QString primeira = arq::Primeira_Linha(versão);
    linha = 470;
    if (primeira.isEmpty()) {
      linha = 480;
      arq::Apaga(versão);
      return;
    }

    linha = 510;
    const QString versão_site = Regras_Renovex::Versão_do_Site(primeira);

    linha = 520;
    if (Regras_Renovex::Site_Mais_Nova(versão_site, versão_local)) {
      linha = 530;
      if (arq::Existe(marcador)) return;  // another run started meanwhile

      linha = 560;
      if (!arq::Cria_Exclusivo(marcador, linha_marcador("CITACAO.ZIP"))) return;
      Marcador_da_Execução(marcador);

      linha = 590;
      Baixa_Nova_Versão(arquivo, Endereço_Recurso(QStringLiteral("norvale_citacao/citacao.zip")),
                        Limite_Arquivo_Citações);

      linha = 600;
      if (arq::Tamanho(arquivo) / 1024 < 20) {
        linha = 610;
        arq::Apaga(arquivo);
      } else {
        linha = 620;
        // Nothing is unpacked for a delivery that could not be handed over.
        {
          const ado::HandOver vez(dados + u'/' + Nome_Temp, Tempo_Limite() * 1000);
          Lugar_da_Entrega(dados, versão_site);
        }

        linha = 630;
        // A Citação.Mdb an earlier run left behind must never pass for the one in this archive.
        Limpa_Área_de_Trabalho(ajuda, false);
        // Ajuda is opened once, never through a link at its name, and the archive is unpacked
        // through that descriptor: a folder renamed away and replaced meanwhile receives the
        // members, and nothing is written where the name leads then.
        const zipkit::Folder pasta(ajuda);
        if (!pasta.isOpen()) ownfile::fail(ajuda, pasta.error());
        qint64 entradas = 0;
        const zipkit::Status situação = Descompacta_Zip(arquivo, QStringLiteral("*.*"), pasta, 0,
                                                        Arquivos_Protegidos_Ajuda(), Limite_Descompactação,
                                                        Limite_Membros, &entradas);
        if (situação != zipkit::Ok && situação != zipkit::MembersRefused && situação != zipkit::NothingMatched)
          throw vb::Error(situação,
                          situação != zipkit::TooLarge
                              ? QStringLiteral("The archive could not be unpacked")
                          : entradas > Limite_Membros
                              ? QStringLiteral("The archive holds %1 entries, more than %2").arg(entradas).arg(Limite_Membros)
                              : QStringLiteral("The archive unpacks to more than %1 bytes").arg(Limite_Descompactação));

        // What follows goes by Ajuda's name: it must still lead to the folder the archive went into.
        if (!pasta.atItsName())
          throw vb::Error(75, ajuda + QStringLiteral(": the folder was replaced while the archive was unpacked into it"));

        linha = 640;
        const QString nome = arq::Localiza(ajuda, Nome_Citação);
        if (nome.isEmpty()) throw vb::Error(53, QStringLiteral("File not found"));
        const QString citação = ajuda + u'/' + nome;
        Arquivo_da_Execução(citação);
        Confere_Citação(citação);
        // Held while the waiting file is looked at and replaced: a start taking a delivery in
        // (which reads it and then removes it) is waited for, and never removes this one. A start
        // that holds it longer than the time-out ends this run; the delivery comes with the next.
        const ado::HandOver entrega(dados + u'/' + Nome_Temp, Tempo_Limite() * 1000);
        // An export written there since the look above is never replaced either.
        arq::Copia_Substituindo(citação, Lugar_da_Entrega(dados, versão_site),
                                dados + QStringLiteral("/Temp.Mdb.parcial"));

        linha = 650;
        arq::Apaga(citação);
        linha = 660;
        arq::Apaga(arquivo);
      }

      linha = 680;
      if (arq::Existe(marcador)) {
        linha = 690;
        arq::Apaga(marcador);
      }
      Marcador_da_Execução(QString());
    }

    linha = 720;
    arq::Apaga(versão);
    linha = 740;
  } catch (const vb::Error& erro) {
    Registra_Ocorrência(erro.number, erro.description, linha, Name(), QStringLiteral("Form_Load"));
  } catch (const std::bad_alloc&) {
    Registra_Ocorrência(7, QStringLiteral("Out of memory"), linha, Name(), QStringLiteral("Form_Load"));
  }
}
