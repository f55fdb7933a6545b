#include "database/importação.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <unistd.h>
#include <optional>
#include <QVariantList>

#include "comum/conexão.h"
#include "database/esquema.h"
#include "database/intercâmbio.h"
#include "platform/ado/errors.h"
#include "platform/ado/presence.h"
#include "platform/desktop/app.h"
#include "platform/ado/sqlite_opener.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/zip/zipkit.h"
#include "comum/descompacta_zip.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/progresso.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace {

const QString Janela = QStringLiteral("frmAtualiza_Versão");
const QString Procedimento = QStringLiteral("Importação_de_Conteúdo");
const QString CR = QStringLiteral("\r");

// The columns taken from each table of a delivered file, in the order they are copied.
const QStringList Colunas_Revelação = {QStringLiteral("Palavra_Chave"), QStringLiteral("Código_Revelação_de_Deus"),
                                       QStringLiteral("Quantidade_Linhas")};
const QStringList Colunas_Pergunta = {
    QStringLiteral("Pergunta"),          QStringLiteral("Resposta_Correta"),     QStringLiteral("Resposta_Incorreta_1"),
    QStringLiteral("Resposta_Incorreta_2"), QStringLiteral("Resposta_Incorreta_3"), QStringLiteral("Tipo"),
    QStringLiteral("Já_Comparada"),      QStringLiteral("Já_Verificada"),        QStringLiteral("Pergunta_Original")};
const QStringList Colunas_Dinâmica = {QStringLiteral("Dinâmica"), QStringLiteral("Materiais"),
                                      QStringLiteral("Instruções"), QStringLiteral("Tipo_Dinâmica")};

void Aviso(const QString& texto) {
  desktop::MsgBox(texto + QStringLiteral("!!!"), desktop::vbExclamation, QStringLiteral("Atenção!!!"));
}

// --- the temporary connection and the catalog --------------------------------------------------

void Fecha_Temporária() {
  if (!var_Conexão_Temporária->ConnectionString().isEmpty() &&
      var_Conexão_Temporária->State() == ado::adStateOpen)
    Fechar_Conexão(var_Conexão_Temporária);
}

// Whether the catalog's database has the table; walks its tables on the shared loop counter.
bool Existe_Tabela(const QString& nome) {
  const int quantidade = var_Catálogo->Tables().Count();
  for (var_Contador_Geral = 0; var_Contador_Geral <= quantidade - 1; ++var_Contador_Geral)
    if (var_Catálogo->Tables(static_cast<int>(var_Contador_Geral))->Name().compare(nome, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// --- what a delivered file holds ---------------------------------------------------------------

// Looks at one table of the file on the temporary connection (the catalog pointed at it): present
// with every column to be taken, and every value of those columns readable to the last row, so
// that nothing is written from a file that gives out half-way.
Tabela_Entregue Examina_Tabela(const QString& tabela, const QStringList& colunas) {
  if (!Existe_Tabela(tabela)) return Tabela_Entregue::Ausente;
  auto estrutura = var_Catálogo->Tables(tabela);
  QStringList existentes;
  for (int i = 0; i < estrutura->Columns().Count(); ++i) existentes << estrutura->Columns(i).Name();
  for (const QString& coluna : colunas)
    if (!existentes.contains(coluna, Qt::CaseInsensitive)) return Tabela_Entregue::Danificada;
  estrutura.reset();

  auto linhas = var_Conexão_Temporária->Execute(QStringLiteral("Select ") + colunas.join(QStringLiteral(", ")) +
                                                QStringLiteral(" From ") + tabela);
  while (!linhas->EOF_()) {
    for (int i = 0; i < colunas.size(); ++i) linhas->Fields(i).Value();
    linhas->MoveNext();
  }
  return Tabela_Entregue::Legível;
}

}  // namespace

Exame Examina_Arquivo(const QString& caminho, const std::vector<std::pair<QString, QStringList>>& tabelas) {
  Exame exame;
  Fecha_Temporária();
  try {
    var_Conexão_Temporária->Open(Conexão_Arquivo(caminho), QString(), QString(), -1);
    var_Catálogo->setActiveConnection(var_Conexão_Temporária);
    for (const auto& [tabela, colunas] : tabelas) {
      exame.tabelas.push_back(Examina_Tabela(tabela, colunas));
      if (exame.tabelas.back() == Tabela_Entregue::Danificada) exame.legível = false;
    }
  } catch (const vb::Error&) {
    exame.legível = false;
  }
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  return exame;
}

namespace {

// --- the files in Dados ------------------------------------------------------------------------

QString Pasta_Dados() { return App::File(QStringLiteral("Dados")); }

// The place of a delivery, by which the hand-over is held (whatever letter case the file has).
QString Entrega() { return QDir(Pasta_Dados()).filePath(QStringLiteral("Temp.Mdb")); }

// --- the quotation index -----------------------------------------------------------------------

void Monta_Tabela_Revelação() { Cria_Tabela_Intercâmbio(QStringLiteral("tblRevelação")); }

// Replaces the main database's tblRevelação by the delivered one: the old table dropped, the new one
// built and filled, all in one transaction, committed only when every delivered row stands in the
// new table. Otherwise everything is rolled back and the old index stays; what the main database
// refused on the way (a file this account may only read, a full disk) is left in `recusa`.
bool Reconstrói_Revelação(QWidget& janela, std::optional<vb::Error>& recusa) {
  bool completa = false;
  // A row the new table refuses is told once, and the batch goes back whole.
  Inicia_Lote(QStringLiteral("O índice das Revelações de Deus não foi atualizado e nenhuma informação do banco de "
                             "dados foi alterada"));
  try {
    var_Catálogo->setActiveConnection(var_Conexão_Principal);
    if (Existe_Tabela(QStringLiteral("tblRevelação"))) var_Catálogo->Tables().Delete(QStringLiteral("tblRevelação"));
    Monta_Tabela_Revelação();

    Abre_Tabela(QStringLiteral("tblRevelação"));
    Abre_Tabela_Temporária(QStringLiteral("tblRevelação"));
    Copia_Registros(Colunas_Revelação, janela, false);
    var_Tabela_Principal->Close();
    var_Tabela_Temporária->Close();

    const auto guardadas =
        var_Conexão_Principal->Execute(QStringLiteral("Select Count (*) From tblRevelação"))->Fields(0).Value();
    completa = !Lote_Recusado() && guardadas.toLongLong() == var_Contador_Progresso;
  } catch (const vb::Error& erro) {
    if (ado::writeRefused(erro)) recusa = erro;
    completa = false;
  }

  if (completa) {
    completa = Finaliza_Lote();
  } else {
    if (var_Tabela_Principal->State() == ado::adStateOpen && var_Tabela_Principal->EditMode() != ado::adEditNone)
      Prossegue(Janela, Procedimento, __LINE__, [] { var_Tabela_Principal->CancelUpdate(); });
    Desfaz_Lote();
  }
  var_Tabela_Principal = ado::make_recordset();
  var_Tabela_Temporária = ado::make_recordset();
  return completa;
}

// --- the pack merge ----------------------------------------------------------------------------

// Adds one pack row to the batch of the pack. A value the main table refuses is told once, and the
// save then stores nothing and ends the batch.
bool Acrescenta(const QStringList& colunas, const QVariantList& valores) {
  try {
    var_Tabela_Principal->AddNew();
    for (int i = 0; i < colunas.size(); ++i) var_Tabela_Principal->Fields(colunas[i]).setValue(valores[i]);
  } catch (const vb::Error& erro) {
    Trata_Erro(erro.number, erro.description, __LINE__, Janela, Procedimento);
    // Half a row is never stored.
    var_Valor_Recusado = true;
  }
  return Grava(var_Tabela_Principal, false);
}

// Adds every pack row of the table whose key the main table does not hold yet (found through the
// index, without regard to letter case); stored rows are never touched.
bool Mescla(const QString& tabela, const QString& índice, const QString& chave, const QStringList& colunas,
            QWidget& janela) {
  Abre_Tabela_Temporária(tabela);
  var_Total_Registros = Lastrec(var_Tabela_Temporária->Source(), var_Conexão_Temporária);
  if (var_Total_Registros > 0) var_Tabela_Temporária->MoveFirst();

  Abre_Tabela(tabela);
  var_Tabela_Principal->setIndex(índice);

  var_Contador_Progresso = 0;
  var_Início_Processamento = desktop::Time();
  while (!var_Tabela_Temporária->EOF_()) {
    ++var_Contador_Progresso;
    Barra_de_Progresso(1, var_Total_Registros, var_Contador_Progresso, janela);
    QVariantList valores;
    for (const QString& coluna : colunas) valores << var_Tabela_Temporária->Fields(coluna).Value();
    var_Tabela_Principal->Seek(var_Tabela_Temporária->Fields(chave).Value(), ado::adSeekFirstEQ);
    if (var_Tabela_Principal->EOF_() && !Acrescenta(colunas, valores)) break;
    var_Tabela_Temporária->MoveNext();
    desktop::DoEvents();
  }
  Barra_de_Progresso_Concluída(1, var_Total_Registros, janela);
  var_Tabela_Temporária->Close();
  var_Tabela_Principal->Close();
  return !Lote_Recusado();
}

// --- the texts of the boxes --------------------------------------------------------------------

QString Nome(const QString& arquivo) { return QDir::toNativeSeparators(arquivo); }

QString Texto_Revelação_Danificada(const QString& arquivo) {
  return QStringLiteral("O arquivo ") + Nome(arquivo) +
         QStringLiteral(" não pôde ser lido, pois está danificado ou incompleto.") + CR + CR +
         QStringLiteral("O índice das Revelações de Deus não foi atualizado e nenhuma informação do banco de dados "
                        "foi alterada");
}

// The beginning of the box for a file read that the main database refused to take as a whole:
// `lido` names the file read.
QString Banco_Não_Gravado(const QString& lido, const vb::Error& recusa) {
  return lido + QStringLiteral(" foi lido, mas o banco de dados ") + Nome(App::File(QStringLiteral("Dados/Dados.Mdb"))) +
         QStringLiteral(" não pôde ser gravado: ") + recusa.description.trimmed() + CR + CR;
}

QString Texto_Dados_Não_Gravados(const QString& arquivo, const vb::Error& recusa) {
  return Banco_Não_Gravado(QStringLiteral("O arquivo ") + Nome(arquivo), recusa) +
         QStringLiteral("O índice das Revelações de Deus não foi atualizado e nenhuma informação do banco de dados "
                        "foi alterada. O arquivo foi mantido na pasta Dados e será lido no próximo início do "
                        "sistema feito por um usuário que possa gravar o banco de dados");
}

QString Texto_Pacote_Mantido() {
  return CR + CR +
         QStringLiteral("O pacote foi mantido na pasta Dados e será lido novamente no próximo início do sistema. "
                        "Caso a mensagem se repita, substitua-o por uma cópia íntegra ou exclua-o");
}

QString Texto_Pacote_Danificado(const QString& arquivo) {
  return QStringLiteral("O pacote de conteúdo ") + Nome(arquivo) +
         QStringLiteral(" não pôde ser lido, pois está danificado ou incompleto.") + CR + CR +
         QStringLiteral("Nenhuma Pergunta ou Dinâmica foi importada e nenhuma informação do banco de dados foi "
                        "alterada") +
         Texto_Pacote_Mantido();
}

QString Texto_Pacote_Não_Gravado(const QString& arquivo) {
  return QStringLiteral("O pacote de conteúdo ") + Nome(arquivo) +
         QStringLiteral(" não pôde ser descompactado na pasta Dados (falta de espaço em disco ou de permissão de "
                        "gravação).") +
         CR + CR +
         QStringLiteral("Nenhuma Pergunta ou Dinâmica foi importada e nenhuma informação do banco de dados foi "
                        "alterada") +
         Texto_Pacote_Mantido();
}

QString Texto_Pacote_Vazio(const QString& arquivo) {
  return QStringLiteral("O pacote de conteúdo ") + Nome(arquivo) +
         QStringLiteral(" não contém o arquivo Temp.Mdb, e nenhuma Pergunta ou Dinâmica foi importada.") + CR + CR +
         QStringLiteral("O pacote foi excluído da pasta Dados");
}

QString Texto_Pacote_Não_Gravado_no_Banco(const QString& arquivo, const vb::Error& recusa) {
  return Banco_Não_Gravado(QStringLiteral("O pacote de conteúdo ") + Nome(arquivo), recusa) +
         QStringLiteral("Nenhuma Pergunta ou Dinâmica foi importada e nenhuma informação do banco de dados foi "
                        "alterada. O pacote foi mantido na pasta Dados e será lido no próximo início do sistema feito "
                        "por um usuário que possa gravar o banco de dados");
}

QString Texto_Pacote_Recusado(const QString& guardado) {
  return QStringLiteral("Nenhuma Pergunta ou Dinâmica do pacote de conteúdo foi importada e nenhuma informação do "
                        "banco de dados foi alterada.") +
         CR + CR + QStringLiteral("O pacote foi guardado na pasta Dados com o nome ") + Nome(QFileInfo(guardado).fileName());
}

QString Texto_Arquivos_Recusados(const QString& arquivo) {
  return QStringLiteral("Alguns arquivos do pacote de conteúdo ") + Nome(arquivo) +
         QStringLiteral(" foram recusados, pois o pacote só pode trazer o arquivo Temp.Mdb.") + CR + CR +
         QStringLiteral("As Perguntas e Dinâmicas do pacote serão importadas normalmente");
}

QString Texto_Pacote_Grande(const QString& arquivo) {
  return QStringLiteral("O pacote de conteúdo ") + Nome(arquivo) +
         QStringLiteral(" não pôde ser descompactado, pois é maior do que um pacote de conteúdo pode ser (%1 MB ou "
                        "%2 arquivos) ou do que o espaço livre em disco.")
             .arg(Limite_Descompactação / (1024 * 1024))
             .arg(Limite_Membros) +
         CR + CR +
         QStringLiteral("Nenhuma Pergunta ou Dinâmica foi importada e nenhuma informação do banco de dados foi "
                        "alterada") +
         Texto_Pacote_Mantido();
}

// Whether the table of the file on the temporary connection holds a row; a table that cannot be
// read counts as holding some, so that nothing in it is thrown away.
bool Tem_Linhas(const QString& tabela) {
  try {
    var_Catálogo->setActiveConnection(var_Conexão_Temporária);
    const bool existe = Existe_Tabela(tabela);
    var_Catálogo->setActiveConnection(var_Conexão_Principal);
    if (!existe) return false;
    return var_Conexão_Temporária->Execute(QStringLiteral("Select Count (*) From ") + tabela)->Fields(0).Value().toLongLong() != 0;
  } catch (const vb::Error&) {
    var_Catálogo->setActiveConnection(var_Conexão_Principal);
    return true;
  }
}

// What an export left in the file and nobody took away yet: the names of the tables that hold rows,
// "Perguntas", "Dinâmicas" and "Adaptações" in that order.
QStringList Conteúdo_Exportado() {
  QStringList conteúdo;
  if (Tem_Linhas(QStringLiteral("tblPergunta"))) conteúdo << QStringLiteral("Perguntas");
  if (Tem_Linhas(QStringLiteral("tblDinâmica"))) conteúdo << QStringLiteral("Dinâmicas");
  if (Tem_Linhas(QStringLiteral("tblAdaptação"))) conteúdo << QStringLiteral("Adaptações");
  return conteúdo;
}

// "Perguntas", "Perguntas e Dinâmicas", "Perguntas, Dinâmicas e Adaptações".
QString Enumera(const QStringList& itens) {
  if (itens.size() <= 1) return itens.join(QString());
  return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

QString Texto_Exportação_Guardada(const QStringList& conteúdo, const QString& arquivo) {
  if (conteúdo.isEmpty())
    return QStringLiteral("O arquivo Temp.Mdb não continha o índice das Revelações de Deus, não foi importado e foi "
                          "guardado na pasta Dados com o nome ") +
           Nome(QFileInfo(arquivo).fileName());
  return QStringLiteral("O arquivo Temp.Mdb continha ") + Enumera(conteúdo) +
         QStringLiteral(" exportadas e foi guardado na pasta Dados com o nome ") + Nome(QFileInfo(arquivo).fileName()) +
         QStringLiteral(".") + CR + CR + QStringLiteral("Envie-o à Norvale para que as ") + Enumera(conteúdo) +
         QStringLiteral(" sejam importadas");
}

QString Texto_Exportação_Não_Guardada(const QStringList& conteúdo, const QString& arquivo) {
  const QString motivo = conteúdo.isEmpty()
                             ? QStringLiteral(" não contém o índice das Revelações de Deus")
                             : QStringLiteral(" contém ") + Enumera(conteúdo) + QStringLiteral(" exportadas");
  return QStringLiteral("O arquivo ") + Nome(arquivo) + motivo +
         QStringLiteral(" e não pôde ser renomeado na pasta Dados, por isso foi mantido como está.") + CR + CR +
         QStringLiteral("Retire-o da pasta Dados antes do próximo início do sistema");
}

// Set by a start whose main database refused the delivery in Dados/Temp.Mdb (kept for a start
// that may write): the pack waits with it, and nobody is told to take the delivery away.
bool g_entrega_mantida = false;

QString Texto_Pacote_Adiado(const QString& pacote, const QString& mantido) {
  if (g_entrega_mantida)
    return QStringLiteral("O pacote de conteúdo ") + Nome(pacote) + QStringLiteral(" não foi importado, pois o arquivo ") +
           Nome(mantido) +
           QStringLiteral(", que o banco de dados não pôde gravar, foi mantido na pasta Dados e o pacote o "
                          "substituiria.") +
           CR + CR +
           QStringLiteral("Os dois foram mantidos e serão lidos no próximo início do sistema feito por um usuário "
                          "que possa gravar o banco de dados");
  return QStringLiteral("O pacote de conteúdo ") + Nome(pacote) +
         QStringLiteral(" não foi importado, pois o arquivo ") + Nome(mantido) +
         QStringLiteral(" foi mantido na pasta Dados e o pacote o substituiria.") + CR + CR +
         QStringLiteral("Retire-o da pasta Dados; o pacote será lido no próximo início do sistema");
}

void Avisa_Ilegível(const QString& arquivo, const vb::Error& erro) {
  Aviso(QStringLiteral("O arquivo ") + Nome(arquivo) + QStringLiteral(" não pôde ser lido (erro ") +
        QString::number(erro.number) + QStringLiteral(": ") + erro.description +
        QStringLiteral(") e foi mantido como está.") + CR + CR + QStringLiteral("Retire-o da pasta Dados"));
}

// Whether the main database takes a write now, asked with a statement that changes nothing: the
// database refuses it as a whole when this account may only read the file, or when another holds
// the database past the wait. What it refused is left in `recusa`.
bool Banco_Aceita_Gravação(std::optional<vb::Error>& recusa) {
  try {
    var_Conexão_Principal->Execute(QStringLiteral("Delete From tblDinâmica Where 1 = 0"));
  } catch (const vb::Error& erro) {
    if (!ado::writeRefused(erro)) throw;
    recusa = erro;
    return false;
  }
  return true;
}

// Whether the program's own regular file, readable, stands at a name the start takes in. Anything
// else there (a link, another name of a file, a folder, a pipe, a file this user may not read) is
// nobody's delivery to take: it is told and left as it is, and the start goes on without it.
bool Arquivo_Próprio(const QString& arquivo) {
  const int descritor = ownfile::openForReading(arquivo);
  if (descritor >= 0) {
    ::close(descritor);
    return true;
  }
  if (errno == ENOENT) return false;
  try {
    ownfile::fail(arquivo, errno, true);
  } catch (const vb::Error& erro) {
    Avisa_Ilegível(arquivo, erro);
  }
  return false;
}

// The hand-over of the place of a delivery, waited for as long as a database is waited for. Past
// that, Renovex is still putting a delivery there: it is taken in at the next start, and this one
// goes on without it. False then.
bool Vez_da_Entrega(std::optional<ado::HandOver>& vez) {
  try {
    vez.emplace(Entrega(), ado::busyTimeoutMs());
  } catch (const vb::Error& erro) {
    if (erro.number != vb::hresult(0x80004005)) throw;
    return false;
  }
  return true;
}

// Whether the file is byte for byte the Temp.Mdb of the pack `pacote`: what a merge cut short left
// behind, which the pack gives again.
bool Igual_ao_do_Pacote(const QString& arquivo, const QString& pacote) {
  QTemporaryDir pasta;
  if (!pasta.isValid()) return false;
  zipkit::UnzipSettings opções;
  opções.archive = pacote;
  opções.include = QStringLiteral("Temp.Mdb");
  opções.extractTo = pasta.path();
  const zipkit::UnzipResult resultado = zipkit::unzip(opções);
  if (resultado.status != zipkit::Ok || resultado.written.size() != 1) return false;
  QFile nosso;
  QFile dele(QDir(pasta.path()).filePath(resultado.written[0]));
  if (!ownfile::openForReading(nosso, arquivo) || !dele.open(QIODevice::ReadOnly) || nosso.size() != dele.size())
    return false;
  while (!nosso.atEnd()) {
    const QByteArray a = nosso.read(1 << 16);
    if (a.isEmpty() || a != dele.read(a.size())) return false;
  }
  return true;
}

}  // namespace

QString Arquivo_da_Pasta_Dados(const QString& nome) {
  const QDir pasta(Pasta_Dados());
  if (QFileInfo::exists(pasta.filePath(nome))) return pasta.filePath(nome);
  const QStringList todos = pasta.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& existente : todos)
    if (existente.compare(nome, Qt::CaseInsensitive) == 0) return pasta.filePath(existente);
  return pasta.filePath(nome);
}

bool Cria_Tabela_Adaptação() {
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  const bool nova = !Tabela_Existe(QStringLiteral("tblAdaptação"));
  Cria_Tabela_Intercâmbio(QStringLiteral("tblAdaptação"));
  return nova;
}

bool Cria_Tabela_Revelação() {
  var_Catálogo->setActiveConnection(var_Conexão_Principal);
  const bool nova = !Tabela_Existe(QStringLiteral("tblRevelação"));
  Monta_Tabela_Revelação();
  return nova;
}

void Importação_de_Conteúdo(QWidget& janela) {
  g_entrega_mantida = false;
  if (ownfile::at(Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Mdb"))) == ownfile::Kind::None) return;
  // The file is read and then removed under the hand-over that Renovex holds while it puts a new
  // delivery in its place: a delivery that arrives meanwhile waits for the next start.
  std::optional<ado::HandOver> vez;
  if (!Vez_da_Entrega(vez)) return;
  const QString arquivo = Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Mdb"));
  if (!Arquivo_Próprio(arquivo)) return;

  // The pack's own Temp.Mdb, left by a merge cut short: the merge that follows unpacks it again.
  const QString zip = Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Zip"));
  if (ownfile::at(zip) == ownfile::Kind::Regular && Igual_ao_do_Pacote(arquivo, zip)) {
    QFile::remove(arquivo);
    return;
  }

  const Exame exame = Examina_Arquivo(arquivo, {{QStringLiteral("tblRevelação"), Colunas_Revelação}});
  if (!exame.legível) {
    Temporária_em_Dados();
    Aviso(Texto_Revelação_Danificada(arquivo));
    return;
  }

  // A main database that refuses the writing leaves the file, read and sound, where it is.
  std::optional<vb::Error> recusa;
  try {
    Cria_Tabela_Adaptação();
  } catch (const vb::Error& erro) {
    if (!ado::writeRefused(erro)) throw;
    recusa = erro;
  }

  const bool entrega = exame.tabelas[0] == Tabela_Entregue::Legível;
  if (recusa || (entrega && !Reconstrói_Revelação(janela, recusa))) {
    Temporária_em_Dados();
    g_entrega_mantida = recusa.has_value();
    // A refused row was told already.
    if (Lote_Recusado()) return;
    Aviso(recusa ? Texto_Dados_Não_Gravados(arquivo, *recusa) : Texto_Revelação_Danificada(arquivo));
    return;
  }

  // Only a delivery taken in goes. What an export wrote here (and any file that is no delivery)
  // stays, under a name of its own that the next start leaves alone.
  const QStringList conteúdo = Conteúdo_Exportado();
  Temporária_em_Dados();
  if (entrega && conteúdo.isEmpty()) {
    QFile::remove(arquivo);
    return;
  }
  const QString prefixo = conteúdo.isEmpty() ? QStringLiteral("Não importado") : Enumera(conteúdo);
  const QString novo = QDir(Pasta_Dados()).filePath(prefixo + u' ' +
                                                    desktop::Now().toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                                                    QStringLiteral(" Temp.Mdb"));
  if (QFileInfo::exists(novo) || !QFile::rename(arquivo, novo)) {
    Aviso(Texto_Exportação_Não_Guardada(conteúdo, arquivo));
    return;
  }
  Aviso(Texto_Exportação_Guardada(conteúdo, novo));
}

void Importação_de_Conteúdo_Zip(QWidget& janela) {
  const QString arquivo = Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Zip"));
  if (ownfile::at(arquivo) == ownfile::Kind::None || !Arquivo_Próprio(arquivo)) return;
  // The pack's Temp.Mdb stands in Dados under the hand-over: Renovex never puts a delivery there
  // for the merge to remove.
  std::optional<ado::HandOver> vez;
  if (!Vez_da_Entrega(vez)) return;

  // A Temp.Mdb still in the folder is one the start has kept (it told so): the pack, whose own
  // Temp.Mdb would replace it, waits for a start without it.
  const QString mantido = Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Mdb"));
  if (QFileInfo::exists(mantido) || QFileInfo(mantido).isSymLink()) {
    Aviso(Texto_Pacote_Adiado(arquivo, mantido));
    g_entrega_mantida = false;
    return;
  }

  // Only Temp.Mdb comes out of the archive, into a work folder of its own; nothing else the archive
  // holds is written anywhere, so it can replace no file of the folder.
  const QString pacote = Arquivo_da_Pasta_Dados(QStringLiteral("Temp.Mdb"));
  {
    const ownfile::WorkFolder trabalho(Pasta_Dados() + QStringLiteral("/.Temp.Zip-XXXXXX"));
    if (!trabalho.isValid()) {
      Aviso(Texto_Pacote_Não_Gravado(arquivo));
      return;
    }
    QString membro;
    qsizetype outros = 0;
    try {
      var_Retorno_Zip = Descompacta_Membro(arquivo, QStringLiteral("Temp.Mdb"), trabalho, membro,
                                           Limite_Descompactação, &outros);
    } catch (const vb::Error& erro) {  // swapped for something else since it was looked at
      Avisa_Ilegível(arquivo, erro);
      return;
    }
    switch (var_Retorno_Zip) {
      case zipkit::Ok:
        break;
      case zipkit::NothingMatched:
        QFile::remove(arquivo);
        Aviso(Texto_Pacote_Vazio(arquivo));
        return;
      case zipkit::WriteFailed:
        Aviso(Texto_Pacote_Não_Gravado(arquivo));
        return;
      case zipkit::TooLarge:
        Aviso(Texto_Pacote_Grande(arquivo));
        return;
      default:
        Aviso(Texto_Pacote_Danificado(arquivo));
        return;
    }
    // Taken out of the work folder through its descriptor: out of the folder it was written into,
    // whatever the work folder's name leads to by now.
    if (::renameat(trabalho.descriptor(), QFile::encodeName(QFileInfo(membro).fileName()).constData(), AT_FDCWD,
                   QFile::encodeName(pacote).constData()) != 0) {
      Aviso(Texto_Pacote_Não_Gravado(arquivo));
      return;
    }
    if (outros > 0) Aviso(Texto_Arquivos_Recusados(arquivo));
  }

  const Exame exame = Examina_Arquivo(pacote,
                                      {{QStringLiteral("tblPergunta"), Colunas_Pergunta},
                                       {QStringLiteral("tblDinâmica"), Colunas_Dinâmica}});
  if (!exame.legível) {
    Temporária_em_Dados();
    QFile::remove(pacote);
    Aviso(Texto_Pacote_Danificado(arquivo));
    return;
  }

  // A main database that refuses any writing (this account may only read it) refuses the pack for
  // who starts, not for what it holds: the archive stays as it came, for a start that may write.
  std::optional<vb::Error> recusa;
  if (!Banco_Aceita_Gravação(recusa)) {
    Temporária_em_Dados();
    QFile::remove(pacote);
    Aviso(Texto_Pacote_Não_Gravado_no_Banco(arquivo, *recusa));
    return;
  }

  // The whole pack is one batch: it goes in whole, or nothing of it does and the archive is kept
  // under a name the next start leaves alone.
  const QString recusado = QDir(Pasta_Dados()).filePath(QStringLiteral("Pacote Recusado ") +
                                                        desktop::Now().toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                                                        QStringLiteral(" Temp.Zip"));
  bool completa = true;
  Inicia_Lote(Texto_Pacote_Recusado(recusado));
  try {
    if (exame.tabelas[0] == Tabela_Entregue::Legível)
      completa = Mescla(QStringLiteral("tblPergunta"), QStringLiteral("idxPergunta_Original"),
                        QStringLiteral("Pergunta_Original"), Colunas_Pergunta, janela);
    if (completa && exame.tabelas[1] == Tabela_Entregue::Legível)
      completa = Mescla(QStringLiteral("tblDinâmica"), QStringLiteral("idxDinâmica"), QStringLiteral("Dinâmica"),
                        Colunas_Dinâmica, janela);
    completa = completa && Finaliza_Lote();
  } catch (const vb::Error& erro) {
    completa = false;
    Desfaz_Lote();
    Trata_Erro(erro.number, erro.description, __LINE__, Janela, Procedimento);
  }
  if (!completa) Desfaz_Lote();
  var_Tabela_Principal = ado::make_recordset();

  Temporária_em_Dados();
  QFile::remove(pacote);
  if (completa) QFile::remove(arquivo);
  else if (Lote_Recusado() && !QFileInfo::exists(recusado)) QFile::rename(arquivo, recusado);
}
