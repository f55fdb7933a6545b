// Builds the first-start content of a new installation from the plain-text sources in content/:
//
//   quiribo_pack <content folder> <output folder>
//
// Writes two files into the output folder, the two that the start-up run takes in from Dados:
//   Temp.Mdb  the keyword index of the shipped quotations (tblRevelação), which rebuilds the main
//             database's quotation index;
//   Temp.Zip  a content pack: an archive holding a Temp.Mdb with the questions (tblPergunta) and the
//             group dynamics (tblDinâmica), whose rows the main database lacks are merged.
// Both databases are written through the programs' own database layer, with the tables shaped as
// the register windows' exports shape them. The files are built in a work folder and only moved
// into place once both are complete, so a failed run leaves the previous pack as it was.
// A source line that breaks the rules of content/README.md stops the run with its file and line.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "database/intercâmbio.h"
#include "platform/ado/ado.h"
#include "platform/error.h"
#include "platform/zip/zipkit.h"
#include "shared/tabelas.h"

namespace {

// A fault in the sources or in writing the pack, told as "<where>: <what>".
struct Falha : std::runtime_error {
  explicit Falha(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// ---------------------------------------------------------------------------------------------
// The sources.

struct Linha {
  int número;
  QString texto;
};

std::vector<Linha> linhas(const QString& caminho) {
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) throw Falha(caminho + QStringLiteral(": cannot be read"));
  QStringList todas = QString::fromUtf8(arquivo.readAll()).split(QLatin1Char('\n'));
  if (!todas.isEmpty() && todas.last().isEmpty()) todas.removeLast();
  std::vector<Linha> saída;
  for (int i = 0; i < todas.size(); ++i) {
    QString texto = todas[i];
    if (texto.endsWith(QLatin1Char('\r'))) texto.chop(1);
    saída.push_back({i + 1, texto});
  }
  return saída;
}

// The rows of a tab-separated file below its header line, each split into exactly `campos` fields.
std::vector<std::pair<int, QStringList>> tabela(const QString& caminho, const QString& cabeçalho, int campos) {
  const auto todas = linhas(caminho);
  if (todas.empty() || todas.front().texto != cabeçalho)
    throw Falha(caminho + QStringLiteral(":1: the header line must read: ") + cabeçalho);
  std::vector<std::pair<int, QStringList>> saída;
  for (size_t i = 1; i < todas.size(); ++i) {
    const QStringList f = todas[i].texto.split(QLatin1Char('\t'));
    if (f.size() != campos)
      throw Falha(QStringLiteral("%1:%2: %3 fields, %4 expected").arg(caminho).arg(todas[i].número).arg(f.size()).arg(campos));
    saída.emplace_back(todas[i].número, f);
  }
  return saída;
}

struct Pergunta {
  int linha;
  QString pergunta, correta, incorreta_1, incorreta_2, incorreta_3, tipo;
};

std::vector<Pergunta> lê_perguntas(const QString& caminho) {
  std::vector<Pergunta> perguntas;
  for (const auto& [número, f] : tabela(caminho,
                                         QStringLiteral("Pergunta\tResposta_Correta\tResposta_Incorreta_1\t"
                                                        "Resposta_Incorreta_2\tResposta_Incorreta_3\tTipo\tReferência"),
                                         7)) {
    for (int i = 0; i < 5; ++i)
      if (f[i].trimmed().isEmpty())
        throw Falha(QStringLiteral("%1:%2: field %3 is empty").arg(caminho).arg(número).arg(i + 1));
    if (f[5] != QLatin1String("G") && f[5] != QLatin1String("B"))
      throw Falha(QStringLiteral("%1:%2: the kind must be G or B, not \"%3\"").arg(caminho).arg(número).arg(f[5]));
    perguntas.push_back({número, f[0], f[1], f[2], f[3], f[4], f[5]});
  }
  return perguntas;
}

struct Dinâmica {
  int linha;
  QString nome, tipo, materiais, instruções;
};

// The text between two labels: its lines joined with CR LF, as a multi-line text box holds them,
// without the empty lines at either end.
QString texto_do_bloco(std::vector<QString> bloco) {
  while (!bloco.empty() && bloco.front().trimmed().isEmpty()) bloco.erase(bloco.begin());
  while (!bloco.empty() && bloco.back().trimmed().isEmpty()) bloco.pop_back();
  QStringList partes(bloco.begin(), bloco.end());
  return partes.join(QStringLiteral("\r\n"));
}

std::vector<Dinâmica> lê_dinâmicas(const QString& caminho) {
  std::vector<std::vector<Linha>> registros(1);
  for (const Linha& linha : linhas(caminho)) {
    if (linha.texto == QLatin1String("----"))
      registros.emplace_back();
    else
      registros.back().push_back(linha);
  }
  std::vector<Dinâmica> dinâmicas;
  for (const auto& registro : registros) {
    std::vector<Linha> r;
    for (const Linha& l : registro)
      if (!r.empty() || !l.texto.trimmed().isEmpty()) r.push_back(l);
    if (r.empty()) continue;
    const int início = r.front().número;
    auto falha = [&](const QString& texto) { return Falha(QStringLiteral("%1:%2: %3").arg(caminho).arg(início).arg(texto)); };
    const QString rótuloNome = QStringLiteral("Dinâmica: "), rótuloTipo = QStringLiteral("Tipo_Dinâmica: ");
    if (r.size() < 5 || !r[0].texto.startsWith(rótuloNome) || !r[1].texto.startsWith(rótuloTipo) ||
        r[2].texto != QLatin1String("Materiais:"))
      throw falha(QStringLiteral("a record begins with the lines \"Dinâmica: \", \"Tipo_Dinâmica: \" and \"Materiais:\""));
    size_t rótuloInstruções = 3;
    while (rótuloInstruções < r.size() && r[rótuloInstruções].texto != QStringLiteral("Instruções:")) ++rótuloInstruções;
    if (rótuloInstruções == r.size()) throw falha(QStringLiteral("the record has no \"Instruções:\" line"));
    std::vector<QString> materiais, instruções;
    for (size_t i = 3; i < rótuloInstruções; ++i) materiais.push_back(r[i].texto);
    for (size_t i = rótuloInstruções + 1; i < r.size(); ++i) instruções.push_back(r[i].texto);
    Dinâmica d{início, r[0].texto.mid(rótuloNome.size()), r[1].texto.mid(rótuloTipo.size()),
               texto_do_bloco(materiais), texto_do_bloco(instruções)};
    if (!QStringList({QStringLiteral("Ar Livre"), QStringLiteral("Salão"), QStringLiteral("J.A."),
                      QStringLiteral("Meditação")}).contains(d.tipo))
      throw falha(QStringLiteral("the kind must be Ar Livre, Salão, J.A. or Meditação, not \"%1\"").arg(d.tipo));
    if (d.nome.trimmed().isEmpty() || d.instruções.isEmpty())
      throw falha(QStringLiteral("the name and the instructions may not be empty"));
    dinâmicas.push_back(d);
  }
  return dinâmicas;
}

struct Revelação {
  int linha;
  QString palavras;
  int citação, linhas;
};

std::vector<Revelação> lê_revelações(const QString& caminho) {
  std::vector<Revelação> revelações;
  for (const auto& [número, f] :
       tabela(caminho, QStringLiteral("Palavra_Chave\tCódigo_Revelação_de_Deus\tQuantidade_Linhas"), 3)) {
    bool citação_ok = false, linhas_ok = false;
    const int citação = f[1].toInt(&citação_ok), quantas = f[2].toInt(&linhas_ok);
    if (f[0].trimmed().isEmpty() || !citação_ok || citação < 1 || citação > 9999 || !linhas_ok || quantas < 1)
      throw Falha(QStringLiteral("%1:%2: keywords, a quotation number from 1 to 9999 and a line count are expected")
                      .arg(caminho)
                      .arg(número));
    revelações.push_back({número, f[0], citação, quantas});
  }
  return revelações;
}

// ---------------------------------------------------------------------------------------------
// The databases.

// The tables as the exports build theirs, in the interchange database's shapes, through the
// program's own table-creation sequence on the catalog of the pack being written.
void cria_tabela(const ado::CatalogPtr& catálogo, const QString& nome) {
  Funções_Públicas::var_Catálogo = catálogo;
  Cria_Tabela_Intercâmbio(nome);
}

// Adds the rows to a table in one transaction; a row the table refuses (a text too long, a name
// already used) stops the run with the source line it came from.
template <class Registro>
void grava(const ado::ConnectionPtr& conexão, const QString& tabela, const std::vector<Registro>& registros,
           const QString& fonte, const std::function<void(ado::Recordset&, const Registro&)>& preenche) {
  auto rs = ado::make_recordset();
  rs->Open(tabela, conexão, ado::adOpenKeyset, ado::adLockPessimistic, ado::adCmdTableDirect);
  conexão->BeginTrans();
  for (const Registro& registro : registros) {
    try {
      rs->AddNew();
      preenche(*rs, registro);
      rs->Update();
    } catch (const vb::Error& erro) {
      throw Falha(QStringLiteral("%1:%2: %3 refused the row: %4").arg(fonte).arg(registro.linha).arg(tabela, erro.description));
    }
  }
  conexão->CommitTrans();
  rs->Close();
}

// A new database file, made as the exports make Temp.Mdb, with the tables `monta` builds and fills.
void cria_banco(const QString& caminho, const std::function<void(const ado::CatalogPtr&)>& monta) {
  auto catálogo = ado::make_catalog();
  Funções_Públicas::var_Catálogo = catálogo;
  Cria_Banco_Intercâmbio(caminho);
  auto conexão = catálogo->ActiveConnection();
  monta(catálogo);
  conexão->Close();
}

void constrói(const QString& conteúdo, const QString& destino) {
  const QDir fontes(conteúdo);
  const QString arquivoPerguntas = fontes.filePath(QStringLiteral("tblPergunta.tsv"));
  const QString arquivoDinâmicas = fontes.filePath(QStringLiteral("tblDinâmica.txt"));
  const QString arquivoRevelações = fontes.filePath(QStringLiteral("tblRevelação.tsv"));
  const auto perguntas = lê_perguntas(arquivoPerguntas);
  const auto dinâmicas = lê_dinâmicas(arquivoDinâmicas);
  const auto revelações = lê_revelações(arquivoRevelações);

  QDir saída(destino);
  if (!saída.mkpath(QStringLiteral("."))) throw Falha(destino + QStringLiteral(": cannot be created"));
  QDir trabalho(saída.filePath(QStringLiteral("montagem")));
  trabalho.removeRecursively();
  if (!trabalho.mkpath(QStringLiteral("."))) throw Falha(trabalho.path() + QStringLiteral(": cannot be created"));
  const QString banco = trabalho.filePath(QStringLiteral("Temp.Mdb"));

  // The pack: questions and dynamics, zipped.
  cria_banco(banco, [&](const ado::CatalogPtr& catálogo) {
    const auto conexão = catálogo->ActiveConnection();
    cria_tabela(catálogo, QStringLiteral("tblPergunta"));
    grava<Pergunta>(conexão, QStringLiteral("tblPergunta"), perguntas, arquivoPerguntas,
                    [](ado::Recordset& rs, const Pergunta& p) {
                      rs.Fields("Pergunta").setValue(p.pergunta);
                      rs.Fields("Resposta_Correta").setValue(p.correta);
                      rs.Fields("Resposta_Incorreta_1").setValue(p.incorreta_1);
                      rs.Fields("Resposta_Incorreta_2").setValue(p.incorreta_2);
                      rs.Fields("Resposta_Incorreta_3").setValue(p.incorreta_3);
                      rs.Fields("Tipo").setValue(p.tipo);
                      rs.Fields("Já_Comparada").setValue(false);
                      rs.Fields("Já_Verificada").setValue(false);
                      rs.Fields("Pergunta_Original").setValue(p.pergunta);
                    });
    cria_tabela(catálogo, QStringLiteral("tblDinâmica"));
    grava<Dinâmica>(conexão, QStringLiteral("tblDinâmica"), dinâmicas, arquivoDinâmicas,
                    [](ado::Recordset& rs, const Dinâmica& d) {
                      rs.Fields("Dinâmica").setValue(d.nome);
                      rs.Fields("Materiais").setValue(d.materiais);
                      rs.Fields("Instruções").setValue(d.instruções);
                      rs.Fields("Tipo_Dinâmica").setValue(d.tipo);
                    });
  });
  zipkit::ZipSettings compactação;
  compactação.archive = trabalho.filePath(QStringLiteral("Temp.Zip"));
  compactação.include = {banco};
  compactação.compressionLevel = 9;
  const zipkit::ZipResult zip = zipkit::zip(compactação);
  if (zip.status != zipkit::Ok) throw Falha(compactação.archive + QStringLiteral(": ") + zip.detail);
  if (!QFile::remove(banco)) throw Falha(banco + QStringLiteral(": cannot be removed"));

  // The quotation index, delivered loose.
  cria_banco(banco, [&](const ado::CatalogPtr& catálogo) {
    cria_tabela(catálogo, QStringLiteral("tblRevelação"));
    grava<Revelação>(catálogo->ActiveConnection(), QStringLiteral("tblRevelação"), revelações, arquivoRevelações,
                     [](ado::Recordset& rs, const Revelação& r) {
                       rs.Fields("Palavra_Chave").setValue(r.palavras);
                       rs.Fields("Código_Revelação_de_Deus").setValue(r.citação);
                       rs.Fields("Quantidade_Linhas").setValue(r.linhas);
                     });
  });

  for (const QString& nome : {QStringLiteral("Temp.Mdb"), QStringLiteral("Temp.Zip")}) {
    const QString final = saída.filePath(nome);
    if ((QFileInfo::exists(final) && !QFile::remove(final)) || !QFile::rename(trabalho.filePath(nome), final))
      throw Falha(final + QStringLiteral(": cannot be written"));
  }
  trabalho.removeRecursively();
  std::printf("quiribo_pack: %zu questions, %zu dynamics and %zu quotation keywords written to %s\n",
              perguntas.size(), dinâmicas.size(), revelações.size(), qPrintable(QDir::toNativeSeparators(destino)));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: quiribo_pack <content folder> <output folder>\n");
    return 2;
  }
  try {
    constrói(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  } catch (const Falha& falha) {
    std::fprintf(stderr, "quiribo_pack: %s\n", falha.what());
    return 1;
  } catch (const vb::Error& erro) {
    std::fprintf(stderr, "quiribo_pack: database error %d: %s\n", erro.number, qPrintable(erro.description));
    return 1;
  }
  return 0;
}
