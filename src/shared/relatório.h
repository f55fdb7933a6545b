#pragma once
// The report writer: the body of an RTF report, written line by line into the report file that the
// report dialog (frmImpressão) created and left open in var_Canal_Relatório, plus the two text
// routines that reports and the quotation pane share (paragraph wrapping, fixed-width numbers).
//
// A report window calls Gera_Relatório with its title and the procedure that writes its lines:
//   Gera_Relatório(this, "Relação de Dinâmicas", [&] { ... Imprime(var_Linha_Impressão, 0, false) ... });
//
// Texts are written in Windows-1252 with CR LF after every line. Characters that mean something to
// RTF are escaped: "\" "{" "}" as "\\" "\{" "\}", and a character outside Windows-1252 as "\uN?"
// (N its UTF-16 code as a signed number, "?" what a reader without Unicode shows); a control
// character (codes below 32, 127, and the codes Windows-1252 leaves undefined) as "\'hh", its byte.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The road of every report: var_Título_Relatório := título; the report dialog (frmImpressão) shown
// modally over `janela`; only on its go-ahead, imprime_linhas writes the body (Imprime and the
// routines below) and Fecha_Arquivo_Rtf closes it and opens it in the viewer. True when the report
// was made; false when the user left the dialog (nothing written, nothing opened).
bool Gera_Relatório(QWidget* janela, const QString& título, const std::function<void()>& imprime_linhas);

// The line at column `coluna` (1 = first column, 0 counts as 1), ended by "\par", or by
// "\par \page" when a page break follows; then var_Linha_Impressão is 137 blanks again.
void Imprime(const QString& texto, std::int32_t coluna, bool novaPágina);

// Writes texto into var_Linha_Impressão from column `primeira` to column `última` (1 = the first),
// in place of what stands there: a shorter text leaves the rest of its columns blank, a longer one
// is cut to them. The line keeps its 137 columns (vb::SetMid, VB's Mid statement, does the writing).
// A line break in the text (CR LF, CR or LF, and the like) stands there as one blank.
void Preenche_Linha(const QString& texto, std::int32_t primeira, std::int32_t última);

// One line of character format: "\fs32" (grande) or "\fs" + var_Tamanho_Fonte, "\b"/"\b0", "\i"/"\i0".
void Configura_Impressora(bool grande, bool negrito, bool itálico);

// texto centred on column 66, or as a title (large, bold) on column 30 (portrait) or 38 (landscape).
void Centraliza_Relatório(const QString& texto, bool título);

// Alternates the highlight of the next line: "\cf0\b0" plain, "\cf1\b1" in colour 1, bold.
// reiniciar writes plain and starts the alternation again. Nothing without a highlight colour.
void Destaca_Impressão(bool reiniciar);

// For a body that stops before its end (the user left the window): closes the report file ("}")
// without opening it, and Gera_Relatório then returns false.
void Abandona_Relatório();

// Closes the report ("}"), opens it in the system's viewer with a wait text in janela's caption
// meanwhile, and resets the title, the font size and the orientation.
void Fecha_Arquivo_Rtf(QWidget* janela);

// Wraps texto (blanks collapsed) into lines of largura characters, breaking after the last blank or
// full stop that fits, or at a carriage return, and justifies every line but the last and the ones
// ended by a carriage return. The lines go to var_Linhas_Parágrafo(1 …) with their number in
// var_Quantidade_Linhas_Parágrafo; imprimir writes them with Imprime at column 0, else gravar writes
// them as they are into the report file. A word longer than the line is cut at the width.
void Edita_Parágrafo(QString texto, std::int32_t largura, bool imprimir, bool gravar);

// valor right-aligned in largura characters, with thousands separators and `decimais` decimals in
// Brazilian form ("1.234,50"); moeda puts "R$" and blanks in front, and the whole text is then
// exactly largura characters wide. Zero without decimals is blanks and "0".
QString Formata_Expressão(double valor, std::int32_t largura, std::int32_t decimais, bool moeda);

// --- the report file, shared by the dialog and the writer ---------------------------------------

// RTF text of a plain text (the escapes above).
QString Texto_Rtf(const QString& texto);
// Opens the report file for appending, closing a report left open by an earlier failure first.
// Throws vb::Error (76 no folder, 70 refused, 75 otherwise).
void Abre_Arquivo_Rtf(const QString& arquivo);
// Writes one line as it stands (already RTF) in Windows-1252 and CR LF. Throws vb::Error
// (52 no report open, 61 the disk refused the write).
void Grava_Linha_Rtf(const QString& linha);
