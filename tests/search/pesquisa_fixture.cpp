/*
 * Prepares the tables a search test needs and drives the search dialog in two ways: the free
 * functions send real key and mouse events to a dialog on screen, while the fixture's own methods
 * set its controls and call its click handlers, so they also work on a window that was never
 * shown. A test inserts its rows after SetUp, gets a loaded dialog from abre, runs pesquisa and
 * compares coluna0 with the page faixa builds. The connection and the recordsets are shared with
 * the program.
 */
#include "search/pesquisa_fixture.h"

#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/desktop/flexgrid.h"
#include "platform/desktop/sortedlist.h"
#include "search/itens_campo.h"
#include "shared/tabelas.h"

using namespace Funções_Públicas;

namespace pesquisatest {

void Pesquisa_Como_Usuário(frmLocaliza_Roziraação& janela, int operador, const QString& texto) {
  QApplication::setActiveWindow(&janela);
  janela.cboCampo_de_Pesquisa->setFocus();
  QTest::keyClick(janela.cboCampo_de_Pesquisa, Qt::Key_Home);
  QTest::mouseClick(janela.optOpção[operador], Qt::LeftButton);
  // This click moves the focus to the box. Nothing clears it first, so the text joins whatever it
  // already holds.
  QTest::mouseClick(janela.txtConteúdo, Qt::LeftButton);
  QTest::keyClicks(janela.txtConteúdo, texto);
  QTest::mouseClick(janela.cmdOk, Qt::LeftButton);
}

void Clica_Linha(frmLocaliza_Roziraação& janela, int linha) {
  desktop::FlexGrid* grade = janela.flxLocaliza;
  // The model counts from 0 and linha from 1, so row 14 is model row 13.
  const QModelIndex célula = grade->model()->index(linha - 1, 0);
  // A row scrolled out of view has its rectangle outside the viewport, and the click would miss
  // it.
  grade->scrollTo(célula);
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(célula).center());
}

void PesquisaTest::SetUp() {
  UsuarioTest::SetUp();
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblPergunta"));
  var_Conexão_Principal->Execute(QStringLiteral("Delete From tblCritério_de_Consulta"));
  // Logging in opens the criteria recordset, so the table is emptied before this.
  entra(QStringLiteral("Supervisor"));
}

int PesquisaTest::pergunta(const QString& texto, bool comparada) {
  // The database's description is recorded as a failure, then the error goes on up and ends the
  // test.
  try {
  return insere(QStringLiteral("tblPergunta"), {{"Pergunta", texto},
                                                {"Resposta_Correta", QStringLiteral("Certa")},
                                                {"Resposta_Incorreta_1", QStringLiteral("Errada 1")},
                                                {"Resposta_Incorreta_2", QStringLiteral("Errada 2")},
                                                {"Resposta_Incorreta_3", QStringLiteral("Errada 3")},
                                                {"Tipo", QStringLiteral("G")},
                                                {"Já_Comparada", comparada},
                                                {"Já_Verificada", false},
                                                {"Pergunta_Original", texto}});
  } catch (const vb::Error& e) { ADD_FAILURE() << e.description.toStdString(); throw; }
}

QList<int> PesquisaTest::perguntas(int quantas) {
  QList<int> códigos;
  // Padding to two digits keeps text order equal to number order: 7 gives "Pergunta 07". That
  // holds up to 99, as "Pergunta 100" sorts before "Pergunta 11".
  for (int i = 1; i <= quantas; ++i) códigos << pergunta(QStringLiteral("Pergunta %1").arg(i, 2, 10, QChar(u'0')));
  return códigos;
}

void PesquisaTest::critério(const QString& tabela, const QString& usuário, int pesquisa, int primeiro, int segundo) {
  insere(QStringLiteral("tblCritério_de_Consulta"), {{"Tabela", tabela},
                                                     {"Usuário", usuário},
                                                     {"Campo_de_Pesquisa", pesquisa},
                                                     {"Primeiro_Campo_de_Consulta", primeiro},
                                                     {"Segundo_Campo_de_Consulta", segundo}});
  // The login's recordset sees rows added after it opened.
  var_Tabela_Critério_de_Consulta->Requery();
}

std::unique_ptr<frmLocaliza_Roziraação> PesquisaTest::abre(const QString& tabela) {
  Abre_Tabela_Pesquisa(tabela);
  auto janela = std::make_unique<frmLocaliza_Roziraação>();
  janela->Load();
  return janela;
}

void PesquisaTest::escolhe(desktop::SortedList* lista, const QString& campo) {
  for (int i = 0; i < lista->ListCount(); ++i)
    if (Nome_Campo_Mostrado(lista->List(i)) == campo) {
      lista->setListIndex(i);
      return;
    }
  // This does not stop the test: the caller goes on with the field that was selected before.
  ADD_FAILURE() << "no item " << campo.toStdString();
}

void PesquisaTest::pesquisa(frmLocaliza_Roziraação& janela, const QString& campo, int operador, const QString& texto) {
  escolhe(janela.cboCampo_de_Pesquisa, campo);
  janela.optOpção_Click(operador);
  janela.txtConteúdo->setText(texto);
  janela.cmdOk_Click();
}

QStringList PesquisaTest::coluna0(const frmLocaliza_Roziraação& janela) {
  QStringList textos;
  for (int linha = 1; linha <= 14; ++linha) textos << janela.flxLocaliza->TextMatrix(linha, 0);
  return textos;
}

// faixa(3, 5, 2) gives one empty text, "Pergunta 03" to "Pergunta 05", then ten empty ones. A
// range that passes row 14 is not cut, so it cannot equal what coluna0 returns.
QStringList PesquisaTest::faixa(int de, int até, int desde) {
  QStringList textos;
  for (int linha = 1; linha < desde; ++linha) textos << QString();
  for (int i = de; i <= até; ++i) textos << QStringLiteral("Pergunta %1").arg(i, 2, 10, QChar(u'0'));
  while (textos.size() < 14) textos << QString();
  return textos;
}

}  // namespace pesquisatest
