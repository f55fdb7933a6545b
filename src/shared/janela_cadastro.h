#pragma once
// What every register window has: the nine command buttons with their names and captions, browsing
// the records (or the search result), the search, leaving, the active search and its caption, and
// the hint when there is no record to show. A register derives from it and adds its fields and its
// rules:
//
//   class frmDinâmica : public Janela_Cadastro {
//     frmDinâmica() : Janela_Cadastro("frmDinâmica", "Dinâmica", false) { ...its fields, its layout
//                     with the buttons below...; SetValidate(...); }
//     void Form_Load() override { try { Abre_Cadastro(true); ... } catch ... }
//     void Abre_Tabelas() override;          // opens its table into var_Tabela_Principal
//     void Exibir_Campos() override {        // if (!Inicia_Exibição() || Exibe_Sem_Registro()) return;
//                                            // fields...; Mostra_Título("Consulta da Dinâmica 12"); }
//     void cmdInclusão_Click() override; ... // the five operations
//   };
//
// The buttons are created here (parented to the window, in no layout: the window places them) and
// clicking one calls its handler. While a loop of the window lets events through, hold the window
// with desktop::Busy: its buttons are then off and closing waits for the loop's end.
#include <QString>
#include <cstdint>
#include <functional>

#include "platform/ado/recordset.h"
#include "platform/desktop/form.h"

class QPushButton;

// True while a search result (var_Tabela_Dynaset) is active: its source is not empty.
bool Pesquisa_Ativa();
// Closes the search result and empties its source, when it has one: after a save, and when a window
// opens, so that no window starts inside an old search.
void Fecha_Pesquisa_Ativa();

class Janela_Cadastro : public desktop::Form {
 public:
  // `nome`: the window's name; `entidade` and `masculino`: the word and its gender in the caption
  // of an empty register ("Dúvidas como cadastrar novo Usuário no sistema? …").
  Janela_Cadastro(const QString& nome, const QString& entidade, bool masculino, QWidget* parent = nullptr);

  // Opens the window's tables, on their first record.
  virtual void Abre_Tabelas() = 0;
  // Shows the current record (or the one the search chose).
  virtual void Exibir_Campos() = 0;

  // The operations, each window its own.
  virtual void cmdInclusão_Click() = 0;
  virtual void cmdAlteração_Click() = 0;
  virtual void cmdExclusão_Click() = 0;
  virtual void cmdOk_Click() = 0;
  virtual void cmdCancelar_Click() = 0;

  // Steps to the previous (1) or next (2) record: through the search result while one is active
  // (and var_Existe_Registro), else through var_Tabela_Principal; then Exibir_Campos.
  virtual void cmdMovimenta_Registro_Click(int Index);
  // The field list of var_Tabela_Principal, the search dialog, then Exibir_Campos (which goes to the
  // record chosen).
  virtual void cmdLocaliza_Click();
  // Unloads the window.
  virtual void cmdSair_Click();

  // A field check of a register (desktop::Form's): it runs only while an operation is under way,
  // never while the window just shows a record. Nothing typed then is stored, and no check may hold
  // the user in a field while the commands wait to be used.
  void SetValidate(QWidget* control, std::function<void(bool& Cancel)> handler);

  QPushButton* cmdInclusão;
  QPushButton* cmdAlteração;
  QPushButton* cmdExclusão;
  QPushButton* cmdLocaliza;
  QPushButton* cmdMovimenta_Registro[3];  // 1 previous, 2 next
  QPushButton* cmdOk;
  QPushButton* cmdCancelar;
  QPushButton* cmdSair;

 protected:
  // Shows the search dialog modally over the window (Mostra_Localizar of localiza.h).
  virtual void Mostra_Localiza();

  // Browsing and the search ask for the right to query (else message 4); a window whose browsing
  // or search is free turns these off.
  bool Navegação_Exige_Consulta = true;
  bool Pesquisa_Exige_Consulta = true;

  // The opening of a register, for Form_Load: the window's name in var_Rotina_Atual; Cancelar
  // causes no field checks; a blank caption; OK and Cancelar off; duplicates are told
  // (var_Exibe_Duplicidade) and var_Instrução_SQL is emptied; the user's rights for the window
  // (when `verifica_permissão`); an open transaction committed; an old search closed;
  // var_Existe_Registro on; Abre_Tabelas; Exibir_Campos.
  void Abre_Cadastro(bool verifica_permissão);

  // The start of Exibir_Campos: commits, "Consulta", empties the fields; false when there is nothing
  // to show (var_Existe_Registro off), else puts var_Tabela_Principal on the record the active search
  // stands on.
  bool Inicia_Exibição();
  // var_Tabela_Principal has no current record (closed, or at its end or start).
  static bool Sem_Registro_Atual();
  // With no current record, the caption invites to register the first one; true then.
  bool Exibe_Sem_Registro();
  // The caption: `título`, and while a search is active " | Mostrando apenas " and 50 characters of
  // its condition (from six characters after the first "Where" of var_Instrução_SQL).
  void Mostra_Título(const QString& título);

  // After the current row of `tabela` was deleted: inside an active search, the result is read
  // again and the row that took the deleted one's place (or the last) is the one to show next
  // (var_Código_Localizado; var_Contador_Registros 0 when the result is empty); otherwise `tabela`
  // stands on the next row, or the last one.
  static void Vai_Ao_Vizinho_do_Excluído(const ado::RecordsetPtr& tabela);

  // The start of an alteration or a deletion of the row on screen, after the window's checks: the
  // operation's transaction and the row's lock. False when another copy holds the row (told, and
  // the transaction undone).
  static bool Inicia_Operação(const ado::RecordsetPtr& tabela);
  // A deletion after the window's checks: the transaction and the lock, "Exclusão" and the caption
  // `mostra_operação` sets, the confirmation (the window busy meanwhile), then the deletion or its
  // withdrawal, and the row to show. `dependentes`, when given, deletes first, in the same
  // transaction, the rows that go with the row (false when one of them could not go: told, and
  // nothing is deleted). Answers whether the row was deleted.
  bool Exclusão_Confirmada(const ado::RecordsetPtr& tabela, const std::function<void()>& mostra_operação,
                           const std::function<bool()>& dependentes = {});
  // The deletion the user confirmed: the rows that go with it (`dependentes`), the locked row on
  // screen, the commit (Conclui_Operação), the count lowered and the neighbour made the row to
  // show. A wait for a row another copy held starts the deletion over once the row is free. A
  // deletion or a commit the database refuses (told once) undoes the transaction and leaves the
  // row stored and current; the answer is then false.
  static bool Exclui_Registro(const ado::RecordsetPtr& tabela, const std::function<bool()>& dependentes = {});
  // The deletion the user declined: the lock and the operation's transaction go, and the row on
  // screen is read again where it stands.
  static void Desiste_da_Exclusão(const ado::RecordsetPtr& tabela);
  // The commit of an operation (a save, a deletion, a withdrawal, Cancelar), the one procedure of
  // every register's commit: false when the database refused it (told once, every connection
  // rolled back); the row on screen is then read again as it is stored (after a refused Inclusão,
  // the row that was on screen when the Inclusão began).
  static bool Conclui_Operação(const ado::RecordsetPtr& tabela);
  // Cancelar: what was typed is dropped, the row the table stands on read again and shown (after an
  // Inclusão too; the empty register's hint when there is none), the operation's transaction
  // ended, and the window back to "Consulta".
  void Cancela_Operação(const ado::RecordsetPtr& tabela);

  // The row on screen is still stored; when another copy deleted it, message `mensagem` is told,
  // the window moves on to its neighbour outside any search, and the answer is false.
  bool Registro_Ainda_Existe(int mensagem);

  // Leaving: duplicates are no longer told. A window that overrides it calls it at its end.
  void Form_Unload(bool& Cancel) override;

 private:
  QString entidade_;
  bool masculino_;
};
