#include "database/atualizações.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "comum/conexão.h"
#include "database/esquema.h"
#include "logs/frmImpressão_Log_De_Ocorrências.h"
#include "platform/ado/ado.h"
#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/text/vb.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/progresso.h"
#include "shared/senha.h"
#include "shared/tabelas.h"
#include "shared/utilitários.h"

using namespace Funções_Públicas;
using ado::adBoolean;
using ado::adDate;
using ado::adDouble;
using ado::adInteger;
using ado::adKeyPrimary;
using ado::adKeyUnique;
using ado::adLongVarWChar;
using ado::adWChar;

namespace {

QString L(const char* utf8) { return QString::fromUtf8(utf8); }

// VB's run-time errors of the file system, raised as the file object raised them.
[[noreturn]] void Falha_de_Arquivo(std::int32_t número, const QString& arquivo) {
  const QString texto = número == 70 ? QStringLiteral("Permission denied") : QStringLiteral("Path/File access error");
  throw vb::Error(número, texto + QStringLiteral(": ") + QDir::toNativeSeparators(arquivo));
}

void Exclui_Arquivo(const QString& arquivo) {
  if (QFileInfo::exists(arquivo) && !QFile::remove(arquivo)) Falha_de_Arquivo(70, arquivo);
}

// The old error file is taken in only up to this size, and with no line longer than this.
constexpr qint64 Limite_Erro_Txt = 16 * 1024 * 1024;
constexpr qsizetype Maior_Linha_Erro_Txt = 64 * 1024;

// --- 1.0.0 to 1.8.1 ----------------------------------------------------------------------------

// 1.0.0: the users, with the built-in developer and the supervisor.
void Usuários(QWidget&) {
  Cria_Tabela(L("tblUsuário"),
              {{L("Usuário"), adWChar, 20}, {L("Código_Usuário"), adInteger, 0, true}, {L("Senha"), adInteger}},
              {{L("idxCódigo_Usuário"), {L("Código_Usuário")}}, {L("idxUsuário"), {L("Usuário")}, adKeyPrimary}});
  Abre_Tabela(L("tblUsuário"));
  var_Tabela_Principal->setIndex(L("idxUsuário"));
  const QStringList usuários = {L("Rezozadu Vodiri"), L("Supervisor")};
  const QStringList senhas = {L("quarnet"), L("pravo")};
  Acrescenta_Ausentes(usuários, [&](qsizetype i) {
    var_Tabela_Principal->Fields("Usuário").setValue(usuários[i]);
    var_Tabela_Principal->Fields("Senha").setValue(Codifica_Senha(senhas[i]));
  });
  Libera(var_Tabela_Principal);
}

// 1.0.0: the Brazilian states.
void Estados(QWidget&) {
  static const char* const estados[28][2] = {
      {"Ac", "Acre"},           {"Al", "Alagoas"},
      {"Am", "Amazonas"},       {"Ap", "Amapá"},
      {"Ba", "Bahia"},          {"Ce", "Ceará"},
      {"Df", "Distrito Federal"}, {"Es", "Espírito Santo"},
      {"Go", "Goiás"},          {"Ma", "Maranhão"},
      {"Mg", "Minas Gerais"},   {"Ms", "Mato Grosso do Sul"},
      {"Mt", "Mato Grosso"},    {"Pa", "Pará"},
      {"Pb", "Paraíba"},        {"Pe", "Pernambuco"},
      {"Pi", "Piauí"},          {"Pr", "Paraná"},
      {"Rj", "Rio de Janeiro"}, {"Rn", "Rio Grande do Norte"},
      {"Rs", "Rio Grande do Sul"}, {"Ro", "Rondônia"},
      {"Rr", "Roraima"},        {"Sc", "Santa Catarina"},
      {"Se", "Sergipe"},        {"Sp", "São Paulo"},
      {"To", "Tocantins"},      {"Ex", "Exterior"}};
  Cria_Tabela(L("tblEstado"),
              {{L("Estado"), adWChar, 20}, {L("Código_Estado"), adInteger, 0, true}, {L("Iniciais_Estado"), adWChar, 2}},
              {{L("idxCódigo_Estado"), {L("Código_Estado")}}, {L("idxInciiais_Estado"), {L("Iniciais_Estado")}, adKeyUnique}});
  Abre_Tabela(L("tblEstado"));
  var_Tabela_Principal->setIndex(L("idxInciiais_Estado"));
  QStringList iniciais;
  for (const auto& estado : estados) iniciais << L(estado[0]);
  Acrescenta_Ausentes(iniciais, [&](qsizetype i) {
    var_Tabela_Principal->Fields("Iniciais_Estado").setValue(L(estados[i][0]));
    var_Tabela_Principal->Fields("Estado").setValue(L(estados[i][1]));
  });
  Libera(var_Tabela_Principal);
}

// 1.0.2: the hall of fame.
void Pontuação(QWidget&) {
  Cria_Tabela(L("tblPontuação"), {{L("Jogador"), adWChar, 50}, {L("Pontuação"), adInteger}},
              {{L("idxPontuação"), {L("Pontuação")}}});
}

// 1.0.3: the questions.
void Perguntas(QWidget&) {
  Cria_Tabela(L("tblPergunta"),
              {{L("Pergunta"), adWChar, 124},
               {L("Código_Pergunta"), adInteger, 0, true},
               {L("Resposta_Correta"), adWChar, 50},
               {L("Resposta_Incorreta_1"), adWChar, 50},
               {L("Resposta_Incorreta_2"), adWChar, 50},
               {L("Resposta_Incorreta_3"), adWChar, 50},
               {L("Usuário"), adWChar, 20},
               {L("Tipo"), adWChar, 1}},
              {{L("idxCódigo_Pergunta"), {L("Código_Pergunta")}}, {L("idxPergunta"), {L("Pergunta")}}});
}

// 1.1.3 and 1.1.8: a flag on every question, False in every stored one.
void Bandeira_de_Pergunta(QWidget& janela, const QString& coluna) {
  Acrescenta_Coluna(L("tblPergunta"), {coluna, adBoolean});
  Percorre_Registros(L("tblPergunta"), janela, [&] { var_Tabela_Principal->Fields(coluna).setValue(false); });
}
void Já_Comparada(QWidget& janela) { Bandeira_de_Pergunta(janela, L("Já_Comparada")); }
void Já_Verificada(QWidget& janela) { Bandeira_de_Pergunta(janela, L("Já_Verificada")); }

// 1.1.14 and 1.1.17: two columns that later versions dropped again.
void Distrito(QWidget&) { Acrescenta_Coluna(L("tblConfigur"), {L("Distrito"), adInteger}); }
void Imagens(QWidget&) { Acrescenta_Coluna(L("tblUsuário"), {L("Imagens"), adWChar, 100}); }

// 1.2.618: the rights of each user on each window.
void Permissões(QWidget&) {
  Cria_Tabela(L("tblPermissão"),
              {{L("Rotina"), adWChar, 50},
               {L("Código_Permissão"), adInteger, 0, true},
               {L("Usuário"), adWChar, 50},
               {L("Permissão_De_Inclusão"), adBoolean},
               {L("Permissão_De_Alteração"), adBoolean},
               {L("Permissão_De_Exclusão"), adBoolean},
               {L("Permissão_De_Consulta"), adBoolean}},
              {{L("idxCódigo_Permissão"), {L("Código_Permissão")}}});
}

// 1.6.2: the folder "Temp" beside the program, with everything in it.
void Pasta_Temp(QWidget&) {
  // Removed as what stands there: a link as a link (what lies behind it is not the program's), a
  // folder with what it holds, entered only through what was opened, never again by a path.
  const QString pasta = App::File(QStringLiteral("Temp"));
  errno = 0;
  if (!ownfile::removeAsItIs(pasta)) Falha_de_Arquivo(errno == EACCES || errno == EPERM ? 70 : 75, pasta);
}

// 1.8.1: window names of up to 100 characters.
void Rotina_Mais_Larga(QWidget&) {
  var_Instrução_SQL = L("Alter Table tblPermissão Alter Column Rotina text (100)");
  var_Conexão_Principal->Execute(var_Instrução_SQL, nullptr, -1);
}

// --- 1.10.6 to 4.11.87 -------------------------------------------------------------------------

// 1.10.6: the text by which content packs recognise a question; empty in the stored ones.
void Pergunta_Original(QWidget& janela) {
  Acrescenta_Coluna(L("tblPergunta"), {L("Pergunta_Original"), adWChar, 124, false, true});
  Percorre_Registros(L("tblPergunta"), janela,
                     [] { var_Tabela_Principal->Fields("Pergunta_Original").setValue(QString()); });
}

// 1.11.4: the rights on a window the program no longer has.
void Permissões_Obsoletas(QWidget& janela) {
  Percorre_Registros(
      L("tblPermissão"), janela, nullptr,
      [] {
        return vb::Trim(var_Tabela_Principal->Fields("Rotina").Value().toString()) ==
               L("frmImpressão_Mensagens_De_Erro");
      },
      true);
}

// 1.11.5: the old error file becomes part of the activity log. It is moved as it is, never copied,
// to the next work name of the activity-log report (one past the highest standing; see
// frmImpressão_Log_De_Ocorrências): the report prints its work files before the log, so the old
// records come before those the log holds (they are older). The log itself is never written here,
// only read for the check below, so whatever the programs append to it meanwhile stays there. A
// log that already begins with the old records (an earlier version's start stopped before the old
// file was deleted) keeps them, and the old file only goes.
//
// The old file is checked through the descriptor opened on it (no link followed): up to
// Limite_Erro_Txt and with no line past Maior_Linha_Erro_Txt (longer than any record the programs
// write), for anything else at that name is no log of theirs. The rename never replaces anything,
// and what it moved must be the very file checked; when another entry took the name in between,
// that entry goes back under the old name if it is still free (else it stays for the report,
// which deals with whatever stands at its work names) and nothing is taken in.
//
// Whatever keeps the step from taking the old file in (a folder this account may not write,
// another account's file in a folder where only a file's owner may rename it, a file it may not
// read, one past the bound, a folder or a pipe at the log's name) is told once, with its number
// and the file's name, and the start goes on and finishes the installation: the old file stays as
// it was, and is taken in by a later start that may move it, once.
void Toma_Erro_Txt(const QString& erro, const QString& log) {
  QFile antigo;
  if (!ownfile::openForReading(antigo, erro)) ownfile::fail(erro, errno, true);
  struct stat conferido {};
  if (::fstat(antigo.handle(), &conferido) != 0) ownfile::fail(erro, errno, true);
  const auto grande_demais = [&](qint64 tamanho) {
    throw vb::Error(321, erro + QStringLiteral(": o arquivo tem %1 bytes ou mais, e o programa não lê dele mais de %2")
                                    .arg(tamanho)
                                    .arg(Limite_Erro_Txt));
  };
  if (conferido.st_size > Limite_Erro_Txt) grande_demais(conferido.st_size);
  QByteArray antigos;
  qsizetype linha = 0;  // the length of the line being read
  for (;;) {
    const QByteArray bloco = antigo.read(1 << 16);
    if (bloco.isEmpty()) {
      if (antigo.error() != QFileDevice::NoError) ownfile::fail(erro, EIO, true);
      break;
    }
    if (antigos.size() + bloco.size() > Limite_Erro_Txt) grande_demais(antigos.size() + bloco.size());
    for (const char c : bloco) {
      linha = c == '\n' ? 0 : linha + 1;
      if (linha > Maior_Linha_Erro_Txt)
        throw vb::Error(321, erro + QStringLiteral(": uma linha tem mais de %1 bytes").arg(Maior_Linha_Erro_Txt));
    }
    antigos += bloco;
  }

  // Only the programs' own log may stand at the log's name: the report refuses a folder or a pipe
  // there, and would print nothing of the old records.
  switch (ownfile::at(log)) {
    case ownfile::Kind::Folder:
      ownfile::fail(log, EISDIR, true);
    case ownfile::Kind::Other:
      ownfile::fail(log, ENXIO, true);
    case ownfile::Kind::Regular: {
      QFile atual;
      if (ownfile::openForReading(atual, log) && atual.read(antigos.size()) == antigos) {
        Exclui_Arquivo(erro);
        Exclui_Arquivo(App::File(L("Ajuda\\Impressão das Mensagens de Erro.Html")));
        return;
      }
      break;
    }
    default:
      break;
  }

  QString movido;
  const int último = frmImpressão_Log_De_Ocorrências::Último_Trabalho();
  for (int número = último + 1; movido.isEmpty(); ++número) {
    const QString trabalho = frmImpressão_Log_De_Ocorrências::Trabalho(número);
    if (frmImpressão_Log_De_Ocorrências::Renomeia(erro, trabalho))
      movido = trabalho;
    else if (errno != EEXIST || número == último + 100)
      ownfile::fail(erro, errno);  // 70 for a rename the folder's rights refuse
  }
  struct stat chegado {};
  if (::lstat(QFile::encodeName(movido).constData(), &chegado) != 0 || chegado.st_dev != conferido.st_dev ||
      chegado.st_ino != conferido.st_ino) {
    frmImpressão_Log_De_Ocorrências::Renomeia(movido, erro);
    return;
  }
  antigo.close();
  Exclui_Arquivo(App::File(L("Ajuda\\Impressão das Mensagens de Erro.Html")));
}

void Log_de_Ocorrências(QWidget&) {
  const QString erro = App::File(QStringLiteral("Erro.Txt"));
  // A link or another file's second name at either name is nobody's log: it goes as that name
  // alone, and nothing behind it is read, copied or written.
  if (ownfile::at(erro) != ownfile::Kind::Regular) {
    ownfile::clearForeign(erro);
    return;
  }
  const QString log = App::File(L("Log de Ocorrências.Log"));
  ownfile::clearForeign(log);
  try {
    Toma_Erro_Txt(erro, log);
  } catch (const vb::Error& falha) {
    QString complemento = QStringLiteral("Os registros do arquivo ") + QDir::toNativeSeparators(erro) +
                          QStringLiteral(" não foram incluídos no Log de Ocorrências, e o arquivo foi mantido como "
                                         "está");
    if (falha.number == 321)
      complemento += QStringLiteral(", pois um arquivo de ocorrências tem no máximo %1 MB, com linhas de até %2 KB")
                         .arg(Limite_Erro_Txt / (1024 * 1024))
                         .arg(Maior_Linha_Erro_Txt / 1024);
    complemento += QStringLiteral(". A instalação prossegue sem ele");
    if (falha.number == 70)
      complemento += QStringLiteral(", que será incluído no Log de Ocorrências pelo próximo início do sistema "
                                    "por um usuário que possa gravá-lo");
    Avisa_Falha_de_Arquivo(falha, complemento,
        QStringLiteral("frmAtualiza_Versão"), QStringLiteral("Log_de_Ocorrências"));
  }
}


// 1.12.1: the picture folders of each user, on this computer and on the network.
void Bibliotecas_de_Imagens(QWidget& janela) {
  Exclui_Coluna(L("tblUsuário"), L("Imagens"));
  Acrescenta_Coluna(L("tblUsuário"), {L("Biblioteca_Imagens_Local"), adWChar, 150, false, true});
  Acrescenta_Coluna(L("tblUsuário"), {L("Biblioteca_Imagens_Rede"), adWChar, 150, false, true});
  const QString ícones = App::File(L("Ícones"));
  Percorre_Registros(L("tblUsuário"), janela, [&] {
    var_Tabela_Principal->Fields("Biblioteca_Imagens_Local").setValue(ícones);
    var_Tabela_Principal->Fields("Biblioteca_Imagens_Rede").setValue(ícones);
  });
}

// 2.0.17
void Sem_Distrito(QWidget&) { Exclui_Coluna(L("tblConfigur"), L("Distrito")); }

// 2.0.19: every stored question is a general one.
void Tipo_Geral(QWidget& janela) {
  Percorre_Registros(L("tblPergunta"), janela, [] { var_Tabela_Principal->Fields("Tipo").setValue(L("G")); });
}

// 2.0.74, 4.11.19 and 4.11.38: indexes on the questions.
void Índice_de_Pergunta(const QString& coluna) {
  Acrescenta_Índice(L("tblPergunta"), {L("idx") + coluna, {coluna}});
}
void Índice_Pergunta_Original(QWidget&) { Índice_de_Pergunta(L("Pergunta_Original")); }
void Índice_Já_Comparada(QWidget&) { Índice_de_Pergunta(L("Já_Comparada")); }
void Índice_Já_Verificada(QWidget&) { Índice_de_Pergunta(L("Já_Verificada")); }

// 2.1.117: the questions already drawn.
void Perguntas_Já_Mostradas(QWidget&) {
  Cria_Tabela(L("tblPergunta_Já_Mostrada"), {{L("Código_Pergunta"), adInteger}});
}

// 2.4.14: whether the desktop wallpaper follows the background picture; off for every user.
void Muda_Fundo_de_Tela(QWidget& janela) {
  Acrescenta_Coluna(L("tblUsuário"), {L("Muda_Fundo_de_Tela"), adBoolean});
  Percorre_Registros(L("tblUsuário"), janela, [] { var_Tabela_Principal->Fields("Muda_Fundo_de_Tela").setValue(false); });
}

// 2.4.64: the search defaults of each user on each table.
void Critérios_de_Consulta(QWidget&) {
  Cria_Tabela(L("tblCritério_de_Consulta"),
              {{L("Tabela"), adWChar, 50},
               {L("Código_Critério_de_Consulta"), adInteger, 0, true},
               {L("Usuário"), adWChar, 20},
               {L("Campo_de_Pesquisa"), adInteger},
               {L("Primeiro_Campo_de_Consulta"), adInteger},
               {L("Segundo_Campo_de_Consulta"), adInteger}},
              {{L("idxCódigo_Critério_de_Consulta"), {L("Código_Critério_de_Consulta")}},
               {L("idxTabela_Usuário"), {L("Tabela"), L("Usuário")}, adKeyPrimary}});
}

// 2.6.29: the audit table moved out to Manutenção.Mdb; the old one in the main database goes.
void Sem_Auditoria_no_Banco_Principal(QWidget&) {
  const int quantidade = var_Catálogo->Tables().Count();
  for (var_Contador_Geral = 0; var_Contador_Geral <= quantidade - 1; ++var_Contador_Geral) {
    const QString nome = var_Catálogo->Tables(static_cast<int>(var_Contador_Geral))->Name();
    if (nome == L("tblManutenção_Banco_de_Dados")) {
      var_Catálogo->Tables().Delete(nome);
      return;
    }
  }
}

// 2.6.36: the activity switch, on.
void Monitora_Atividades(QWidget& janela) {
  Acrescenta_Coluna(L("tblConfigur"), {L("Monitora_Log_das_Atividades"), adBoolean});
  Percorre_Registros(L("tblConfigur"), janela,
                     [] { var_Tabela_Principal->Fields("Monitora_Log_das_Atividades").setValue(true); });
}

// 2.6.42: the group dynamics.
void Dinâmicas(QWidget&) {
  Cria_Tabela(L("tblDinâmica"),
              {{L("Dinâmica"), adWChar, 50},
               {L("Código_Dinâmica"), adInteger, 0, true},
               {L("Materiais"), adLongVarWChar, 0, false, true},
               {L("Instruções"), adLongVarWChar},
               {L("Data_Última_Realização"), adLongVarWChar, 0, false, true},
               {L("Tipo_Dinâmica"), adWChar, 9}},
              {{L("idxCódigo_Dinâmica"), {L("Código_Dinâmica")}}, {L("idxDinâmica"), {L("Dinâmica")}, adKeyPrimary}});
}

// 3.0.8: each user's login counter, from 0.
void Quantidade_Execuções(QWidget& janela) {
  Acrescenta_Coluna(L("tblUsuário"), {L("Quantidade_Execuções"), adInteger});
  Percorre_Registros(L("tblUsuário"), janela, [] { var_Tabela_Principal->Fields("Quantidade_Execuções").setValue(0); });
}

// 4.1.17: the built-in developer's password, back to its own.
void Senha_do_Desenvolvedor(QWidget& janela) {
  Percorre_Registros(
      L("tblUsuário"), janela,
      [] { var_Tabela_Principal->Fields("Senha").setValue(Codifica_Senha(L("quarnet"))); },
      [] {
        return vb::LCase(vb::Trim(var_Tabela_Principal->Fields("Usuário").Value().toString())) == L("rezozadu vodiri");
      });
}

// 4.6.25: the number of quotation files, counted again by the quotation key.
void Versão_Revelações(QWidget& janela) {
  Acrescenta_Coluna(L("tblConfigur"), {L("Versão_Revelações_de_Deus"), adInteger});
  Percorre_Registros(L("tblConfigur"), janela,
                     [] { var_Tabela_Principal->Fields("Versão_Revelações_de_Deus").setValue(0); });
}

// 4.11.4
void Pergunta_sem_Usuário(QWidget&) { Exclui_Coluna(L("tblPergunta"), L("Usuário")); }

// 4.11.87: the day each question was drawn; the stored ones get distinct past days, the first one
// visited yesterday.
void Data_do_Jogo(QWidget& janela) {
  Acrescenta_Coluna(L("tblPergunta_Já_Mostrada"), {L("Data_Jogo"), adDate});
  const QDate hoje = desktop::Date();
  Percorre_Registros(L("tblPergunta_Já_Mostrada"), janela,
                     [&] { var_Tabela_Principal->Fields("Data_Jogo").setValue(hoje.addDays(-var_Contador_Progresso)); });
}

// --- 4.11.106 ----------------------------------------------------------------------------------

// A byte copy of the database, complete under its name or not there at all. The database is read
// through the door of the programs' own files (no link followed, never waiting on a pipe swapped in
// at its name), block by block, into a file this copy made anew.
void Copia_Banco(const QString& origem, const QString& destino) {
  const QString parcial = destino + QStringLiteral(".Parcial");
  QFile::remove(parcial);
  {
    const int entrada = ownfile::openForReading(origem);
    if (entrada < 0) ownfile::fail(origem, errno, true);
    const int saída = ownfile::createExclusive(parcial);
    if (saída < 0) {
      ::close(entrada);
      Falha_de_Arquivo(75, destino);
    }
    bool copiado = true;
    char bloco[1 << 16];
    for (;;) {
      const ssize_t lidos = ::read(entrada, bloco, sizeof bloco);
      if (lidos < 0 && errno == EINTR) continue;
      if (lidos <= 0) {
        copiado = lidos == 0;
        break;
      }
      try {
        ownfile::writeAll(saída, parcial, bloco, lidos);
      } catch (const vb::Error&) {
        copiado = false;
        break;
      }
    }
    ::close(entrada);
    copiado = ::close(saída) == 0 && copiado;
    if (!copiado) {
      QFile::remove(parcial);
      Falha_de_Arquivo(75, destino);
    }
  }
  Exclui_Arquivo(destino);
  if (!QFile::rename(parcial, destino)) Falha_de_Arquivo(75, destino);
}

void Fecha_Temporária() {
  if (!var_Conexão_Temporária->ConnectionString().isEmpty()) Fechar_Conexão(var_Conexão_Temporária);
}

// Scores with fractions: Pontuação becomes a double. The scores are kept in a work copy of the
// database while the column is rebuilt, and put back from it. The copy is made only while the column
// is still the old one; once the change has begun, the copy of the start that began it holds the
// only whole set of scores, so a start that stopped half-way takes them from it, and it is deleted
// only after every score is back.
void Pontuação_Fracionária(QWidget& janela) {
  const QString tabela = L("tblPontuação");
  const QString coluna = L("Pontuação");
  const QString índice = L("idxPontuação");
  const QString nome_cópia = L("Cópia do Banco de Dados.Mdb");
  const QString cópia = App::File(L("Dados\\") + nome_cópia);
  // A link at the copy's name is no copy a start made: it goes as a link, and no score is read
  // through it.
  if (QFileInfo(cópia).isSymLink()) QFile::remove(cópia);

  const ado::DataTypeEnum tipo = Tipo_da_Coluna(tabela, coluna);
  if (tipo != adDouble || QFileInfo::exists(cópia)) {
    if (tipo == adInteger) Copia_Banco(App::File(L("Dados\\Dados.Mdb")), cópia);

    Exclui_Índice(tabela, índice);
    if (tipo != adDouble) {
      Exclui_Coluna(tabela, coluna);
      Acrescenta_Coluna(tabela, {coluna, adDouble});
    }

    if (QFileInfo::exists(cópia)) {
      Fecha_Temporária();
      var_Conexão_Temporária->Open(Conexão_Dados(nome_cópia), QString(), QString(), -1);
      Abre_Tabela_Temporária(tabela);

      // Every row goes, each in a transaction of its own,
      Percorre_Registros(tabela, janela, nullptr, nullptr, true);

      // and every row of the copy comes back. Opening the table forgets the count of the emptied
      // one, which the copy's table must not be given: they share their name.
      Abre_Tabela(tabela);
      Copia_Registros({L("Jogador"), L("Pontuação")}, janela, true);

      Libera(var_Tabela_Principal);
      Fecha_Temporária();
      var_Tabela_Temporária = ado::make_recordset();
      Exclui_Arquivo(cópia);
      QFile::remove(App::File(L("Dados\\Cópia do Banco de Dados.ldb")));
    }

    Fecha_Temporária();
    var_Conexão_Temporária->Open(Conexão_Dados(L("Dados.Mdb")), QString(), QString(), -1);
  }
  Acrescenta_Índice(tabela, {índice, {coluna}});
}

}  // namespace

void Retoma_Erro_Txt() {
  const QString erro = App::File(QStringLiteral("Erro.Txt"));
  if (ownfile::at(erro) != ownfile::Kind::Regular) return;
  const QString log = App::File(L("Log de Ocorrências.Log"));
  ownfile::clearForeign(log);
  try {
    Toma_Erro_Txt(erro, log);
  } catch (const vb::Error&) {
    // Told when the installation kept it; it waits for a start that may take it in.
  }
}

const std::vector<Passo_de_Atualização>& Passos_de_Atualização() {
  // Version 1.9.1 changed nothing in the database: it has no step.
  static const std::vector<Passo_de_Atualização> passos = {
      {1000000, Usuários},
      {1000000, Estados},
      {1000002, Pontuação},
      {1000003, Perguntas},
      {1001003, Já_Comparada},
      {1001008, Já_Verificada},
      {1001014, Distrito},
      {1001017, Imagens},
      {1002618, Permissões},
      {1006002, Pasta_Temp},
      {1008001, Rotina_Mais_Larga},
      {1010006, Pergunta_Original},
      {1011004, Permissões_Obsoletas},
      {1011005, Log_de_Ocorrências},
      {1012001, Bibliotecas_de_Imagens},
      {2000017, Sem_Distrito},
      {2000019, Tipo_Geral},
      {2000074, Índice_Pergunta_Original},
      {2001117, Perguntas_Já_Mostradas},
      {2004014, Muda_Fundo_de_Tela},
      {2004064, Critérios_de_Consulta},
      {2006029, Sem_Auditoria_no_Banco_Principal},
      {2006036, Monitora_Atividades},
      {2006042, Dinâmicas},
      {3000008, Quantidade_Execuções},
      {4001017, Senha_do_Desenvolvedor},
      {4006025, Versão_Revelações},
      {4011004, Pergunta_sem_Usuário},
      {4011019, Índice_Já_Comparada},
      {4011038, Índice_Já_Verificada},
      {4011087, Data_do_Jogo},
      {4011106, Pontuação_Fracionária},
  };
  return passos;
}
