#pragma once
// The program's shared state: one instance per running program, named as the procedures know it.
// The connections and recordsets join it with the table openers.
#include <QDate>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace Funções_Públicas {

// Record counting and searching.
inline QString var_Última_Instrução;
inline std::int32_t var_Quantidade_Registros = 0;
inline QString var_Instrução_SQL;

// Transactions and record locks.
inline QString var_Estado_Transação;
inline bool var_Registro_Travado = false;

// The user, the window and the operation under way, with the window's rights.
inline QString var_Operação_Atual;
inline QString var_Usuário_Atual;
inline QString var_Rotina_Atual;
inline bool var_Permite_Inclusão = false;
inline bool var_Permite_Alteração = false;
inline bool var_Permite_Exclusão = false;
inline bool var_Permite_Consulta = false;
inline bool var_Registra_Atividades = false;
inline bool var_Senha_Autenticada = false;

// Error bookkeeping shared by the error routine and the save.
inline QString var_Mensagem_Erro;
inline std::int32_t var_Repetições_Erro = 0;
inline bool var_Duplicidade_Tratada = false;
inline bool var_Duplicidade_Exibida = false;
inline bool var_Exibe_Duplicidade = false;
// A field of the save under way refused its value, and the user was told; the save stores nothing.
inline bool var_Valor_Recusado = false;
// A batch of saves is open (Inicia_Lote), one of its saves was refused, and the sentence that closes
// the box of its refusal.
inline bool var_Lote_Aberto = false;
inline bool var_Lote_Recusado = false;
inline QString var_Complemento_Lote;
// A wait for a row another copy held undid the work of the open transaction, which must start over
// from its beginning (Transação_Recomeçada).
inline bool var_Transação_Recomeçada = false;

// Moving between records and the hand-over between the code lookup and the search dialog
// (slots 1 to 14; slot 0 unused).
inline bool var_Movimentando_Registro = false;
inline std::int32_t var_Contador_Registros = 0;
inline std::int32_t var_Código_Localizado = 0;
inline bool var_Modo_Seleção = false;
inline std::int32_t var_Código_Escolhido = 0;
inline std::array<QString, 15> var_Descrições_Encontradas;
inline std::array<std::int32_t, 15> var_Códigos_Encontrados{};
// True while the code lookup runs (windows ignore the focus events it causes).
inline bool var_Roziraação_Encontrada = false;

// The register windows: whether the window's table has a record to show, and a text position
// shared by the procedures that search texts.
inline bool var_Existe_Registro = false;
inline std::int32_t var_Posição_Texto = 0;
inline std::int32_t var_Posição_Conteúdo = 0;

// Progress of a long loop.
inline double var_Total_Registros = 0;
inline std::int32_t var_Contador_Progresso = 0;
inline QTime var_Início_Processamento;
// Set to stop a long loop at its next yield (its window's Sair, or the close box).
inline bool var_Cancelar_Processamento = false;
// The time the loop has taken so far, written by Barra_de_Progresso.
inline QTime var_Tempo_Decorrido;

// Reports.
inline QString var_Título_Relatório;
inline bool var_Impressão_Confirmada = false;
inline bool var_Impressão_Retrato = true;
inline std::int32_t var_Tamanho_Fonte = 0;
inline std::int32_t var_Cor_Relatório = 1;
inline bool var_Destaque_Ativo = true;
inline QString var_Linha_Impressão;
// The rows a report has printed, and whether the row it is reading belongs in it.
inline double var_Total_Registros_SQL = 0;
inline bool var_Indicador_Relatório_Manutenção = false;
inline QString var_Arquivo_Relatório;
inline QString var_Razão_Social_Atual;
// The report file that the report dialog opens and leaves open for the writer; one report at a time.
inline QFile var_Canal_Relatório;
// The lines of the last wrapped paragraph (from 1; at least slots 0 to 200), which of them ended at a
// carriage return, and how many there are.
inline std::vector<QString> var_Linhas_Parágrafo = std::vector<QString>(201);
inline std::vector<bool> var_Quebra_Linha_Parágrafo = std::vector<bool>(201);
inline std::int32_t var_Quantidade_Linhas_Parágrafo = 0;

// A game has just ended: the game board sets it before it shows the hall of fame, which reads it
// and clears it when it closes.
inline bool var_Fim_de_Jogo = false;

// The maker's own computer (its root), empty elsewhere.
inline QString var_Unidade_Norvale;

// The result code of the last run of the zip library (see zipkit::Status).
inline std::int16_t var_Retorno_Zip = 0;

// The counter of most loops, one variable for all procedures.
inline double var_Contador_Geral = 0;
// The 32-bit loop counter, likewise shared.
inline std::int32_t var_Contador_Longo = 0;

// The program's title followed by " v. ", and its version as major.minor.revision: the main
// window's title is the two together (set by the main window at start).
inline QString var_Título_Sistema;
inline QString var_Versão_Sistema;

// The main window (frmPrincipal registers itself here when it is made), whether it has been
// activated yet, and the quotation of the moment: the number last drawn (0: the next call draws
// anew), the quotation file last found and the line last read from it.
inline QPointer<QWidget> var_Janela_Principal;
inline bool var_Principal_Ativada = false;
inline double var_Citação_Atual = 0;
inline QString var_Arquivo_Encontrado;
inline QString var_Linha_Arquivo;

}  // namespace Funções_Públicas
