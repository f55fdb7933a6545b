#include "shared/relatório.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/own_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/vb.h"
#include "shared/ajuda.h"
#include "shared/erros.h"
#include "shared/estado.h"
#include "shared/frmImpressão.h"
#include "shared/utilitários.h"

using namespace Funções_Públicas;

namespace {

const QString kMódulo = QStringLiteral("Funções Públicas");

// Set by a body that stopped before its end; read by Gera_Relatório.
bool relatório_abandonado = false;

void Repõe_Configuração() {
  var_Título_Relatório.clear();
  var_Tamanho_Fonte = 0;
  var_Impressão_Retrato = true;
}

// The program's own pointer while a procedure works, the normal one again when it ends.
class Ponteiro {
 public:
  explicit Ponteiro(const char* ícone) {
    desktop::SetMousePointer(desktop::vbCustom,
                             App::File(QStringLiteral("Ícones\\") + QString::fromUtf8(ícone)));
  }
  ~Ponteiro() { desktop::SetMousePointer(desktop::vbDefault); }
  Ponteiro(const Ponteiro&) = delete;
  Ponteiro& operator=(const Ponteiro&) = delete;
};

// The characters after which a paragraph line may break, and that are skipped at a line's start.
bool Separador(QChar c) { return c == u' ' || c == u'.' || c == u'\n' || c == u'\r'; }

// Format's "#,#" with `decimais` zeros after the point, in Brazilian form; with `zero_antes` a zero
// whole part is written ("#,#0.00"), else it is left out, as "#" does ("" for 0, ",50").
QString Número_Formatado(double valor, int decimais, bool zero_antes) {
  const double escalado = std::round(std::fabs(valor) * std::pow(10.0, decimais));
  QString dígitos = QString::number(escalado, 'f', 0);
  if (dígitos.size() < decimais + 1) dígitos = QString(decimais + 1 - dígitos.size(), u'0') + dígitos;
  QString inteiro = dígitos.left(dígitos.size() - decimais);
  const QString fração = dígitos.right(decimais);
  if (inteiro == u"0" && !zero_antes) inteiro.clear();
  for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, u'.');
  QString texto = (valor < 0 && escalado != 0) ? u'-' + inteiro : inteiro;
  if (decimais > 0) texto += u',' + fração;
  return texto;
}

// A line of a wrapped paragraph widened to `largura` by blanks added behind its words, from the
// last-but-one word leftwards and round again. A line that is already wide enough stays as it is.
QString Justifica(const QString& linha, qsizetype largura) {
  QStringList palavras;
  QString palavra;
  for (qsizetype i = 0; i < linha.size(); ++i) {
    palavra += linha.at(i);
    if (linha.at(i) == u' ' && (i == 0 || linha.at(i - 1) != u' ')) {
      palavras << palavra;
      palavra.clear();
    }
  }
  if (!palavra.isEmpty()) palavras << palavra;
  if (palavras.size() < 2) return linha;
  qsizetype tamanho = linha.size();
  qsizetype i = palavras.size() - 2;
  while (tamanho < largura) {
    palavras[i] += u' ';
    ++tamanho;
    if (--i < 0) i = palavras.size() - 2;
  }
  return palavras.join(QString());
}

}  // namespace

// --- the report file ----------------------------------------------------------------------------

QString Texto_Rtf(const QString& texto) {
  QString rtf;
  rtf.reserve(texto.size() + 8);
  for (const QChar c : texto) {
    const int código = text::cp1252Code(c);
    if (c == u'\\' || c == u'{' || c == u'}') {
      rtf += u'\\';
      rtf += c;
    } else if (código >= 0 && (c.unicode() < 0x20 || c.unicode() == 0x7F ||
                               (c.unicode() >= 0x80 && c.unicode() <= 0x9F))) {
      // Control characters (a damaged file's NUL or ESC, the codes the page leaves undefined) go as
      // their byte, so that the report still opens and keeps them.
      rtf += QStringLiteral("\\'") + QString::number(código, 16).rightJustified(2, u'0');
    } else if (código < 0) {
      rtf += QStringLiteral("\\u%1?").arg(static_cast<std::int16_t>(c.unicode()));
    } else {
      rtf += c;
    }
  }
  return rtf;
}

void Abre_Arquivo_Rtf(const QString& arquivo) {
  if (var_Canal_Relatório.isOpen()) var_Canal_Relatório.close();
  var_Canal_Relatório.setFileName(arquivo);
  // Never written through a link or into another file's second name: such a name goes first.
  const int descritor = ownfile::openForWriting(arquivo, O_APPEND);
  if (descritor < 0) {
    const int erro = errno;
    if (erro == ENOENT || erro == ENOTDIR || !QFileInfo(arquivo).dir().exists())
      throw vb::Error(76, QStringLiteral("Path not found"));
    if (erro == EACCES || erro == EPERM || erro == EROFS) throw vb::Error(70, QStringLiteral("Permission denied"));
    throw vb::Error(75, QStringLiteral("Path/File access error"));
  }
  if (var_Canal_Relatório.open(descritor, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle))
    return;
  ::close(descritor);
  throw vb::Error(75, QStringLiteral("Path/File access error"));
}

void Grava_Linha_Rtf(const QString& linha) {
  if (!var_Canal_Relatório.isOpen()) throw vb::Error(52, QStringLiteral("Bad file name or number"));
  const QByteArray bytes = text::toCp1252(linha) + "\r\n";
  if (var_Canal_Relatório.write(bytes) != bytes.size()) throw vb::Error(61, QStringLiteral("Disk full"));
}

// --- the writer ---------------------------------------------------------------------------------

void Imprime(const QString& texto, std::int32_t coluna, bool novaPágina) {
  Ponteiro ponteiro("Impressão.Ico");
  Prossegue(kMódulo, QStringLiteral("Imprime"), __LINE__, [&] {
    Grava_Linha_Rtf(vb::Space(coluna - 1) + Texto_Rtf(texto) +
                    (novaPágina ? QStringLiteral("\\par \\page") : QStringLiteral("\\par")));
  });
  var_Linha_Impressão = vb::Space(137);
}

namespace {

// A text on one line: every line break (CR LF, CR, LF, vertical tab, form feed, NEL and the Unicode
// line and paragraph separators) becomes one blank, so that a column stays on its row.
QString Em_Uma_Linha(const QString& texto) {
  QString linha;
  linha.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const char16_t c = texto.at(i).unicode();
    const bool quebra = c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
    if (!quebra) {
      linha += texto.at(i);
      continue;
    }
    if (c == u'\r' && i + 1 < texto.size() && texto.at(i + 1) == u'\n') ++i;
    linha += u' ';
  }
  return linha;
}

}  // namespace

void Preenche_Linha(const QString& texto, std::int32_t primeira, std::int32_t última) {
  constexpr qsizetype largura_linha = 137;
  const qsizetype colunas = vb::Columns(var_Linha_Impressão);
  if (colunas < largura_linha) var_Linha_Impressão += vb::Space(largura_linha - colunas);
  if (colunas > largura_linha) {
    // Cut to its 137 columns (a character outside the 16-bit range takes one).
    qsizetype i = 0;
    for (qsizetype n = 0; n < largura_linha; ++n)
      i += var_Linha_Impressão.at(i).isHighSurrogate() && i + 1 < var_Linha_Impressão.size() ? 2 : 1;
    var_Linha_Impressão.truncate(i);
  }
  const qsizetype início = std::clamp<qsizetype>(primeira, 1, largura_linha);
  const qsizetype fim = std::clamp<qsizetype>(última, 1, largura_linha);
  if (fim < início) return;
  const qsizetype largura = fim - início + 1;
  vb::SetMid(var_Linha_Impressão, início, largura, vb::Space(largura));
  vb::SetMid(var_Linha_Impressão, início, largura, Em_Uma_Linha(texto));
}

void Configura_Impressora(bool grande, bool negrito, bool itálico) {
  Ponteiro ponteiro("Impressão.Ico");
  Prossegue(kMódulo, QStringLiteral("Configura_Impressora"), __LINE__, [&] {
    Grava_Linha_Rtf(
        (grande ? QStringLiteral("\\fs32") : QStringLiteral("\\fs") + QString::number(var_Tamanho_Fonte)) +
        (negrito ? QStringLiteral("\\b") : QStringLiteral("\\b0")) +
        (itálico ? QStringLiteral("\\i") : QStringLiteral("\\i0")));
  });
}

void Centraliza_Relatório(const QString& texto, bool título) {
  Ponteiro ponteiro("Impressão.Ico");
  const double centro = !título ? 66 : var_Impressão_Retrato ? 30 : 38;
  const auto coluna = static_cast<std::int32_t>(std::floor(centro - vb::Len(vb::Trim(texto)) / 2.0));
  if (título) Configura_Impressora(true, true, false);
  Imprime(texto, coluna, false);
  if (título) Configura_Impressora(false, false, false);
}

void Destaca_Impressão(bool reiniciar) {
  if (var_Cor_Relatório == 0) return;
  Ponteiro ponteiro("Impressão.Ico");
  var_Destaque_Ativo = !var_Destaque_Ativo;
  Prossegue(kMódulo, QStringLiteral("Destaca_Impressão"), __LINE__, [&] {
    if (reiniciar || !var_Destaque_Ativo) {
      Grava_Linha_Rtf(QStringLiteral("\\cf0\\b0"));
    } else {
      Grava_Linha_Rtf(QStringLiteral("\\cf1\\b1"));
    }
  });
  if (reiniciar) var_Destaque_Ativo = true;
}

bool Gera_Relatório(QWidget* janela, const QString& título, const std::function<void()>& imprime_linhas) {
  var_Título_Relatório = título;
  {
    frmImpressão impressão(janela);
    impressão.Show_Modal();
  }
  if (!var_Impressão_Confirmada) return false;
  relatório_abandonado = false;
  imprime_linhas();
  if (std::exchange(relatório_abandonado, false)) return false;
  Fecha_Arquivo_Rtf(janela);
  return true;
}

void Abandona_Relatório() {
  if (var_Canal_Relatório.isOpen()) {
    try {
      Grava_Linha_Rtf(QStringLiteral("}"));
    } catch (const vb::Error&) {
      // A report nobody will see: a failed last write changes nothing.
    }
    var_Canal_Relatório.close();
  }
  Repõe_Configuração();
  relatório_abandonado = true;
}

void Fecha_Arquivo_Rtf(QWidget* janela) {
  Ponteiro ponteiro("Processamento.Ico");
  const QString procedimento = QStringLiteral("Fecha_Arquivo_Rtf");
  const QString legenda = janela ? janela->windowTitle() : QString();
  Prossegue(kMódulo, procedimento, __LINE__, [] { Grava_Linha_Rtf(QStringLiteral("}")); });
  var_Canal_Relatório.close();
  if (janela) {
    janela->setWindowTitle(QStringLiteral("Relatório GERADO!!!   Aguarde enquanto a VISUALIZAÇÃO do mesmo ") +
                           QStringLiteral("é carregada..."));
  }
  Abre_Arquivo(var_Arquivo_Relatório);
  if (janela) janela->setWindowTitle(legenda);
  Repõe_Configuração();
}

void Edita_Parágrafo(QString texto, std::int32_t largura, bool imprimir, bool gravar) {
  Ponteiro ponteiro("Processamento.Ico");
  try {
    var_Linhas_Parágrafo.assign(201, QString());
    var_Quebra_Linha_Parágrafo.assign(201, false);
    var_Quantidade_Linhas_Parágrafo = 0;

    // Trimmed, with every run of blanks reduced to one.
    const QString aparado = vb::Trim(texto);
    texto.clear();
    for (const QChar c : aparado)
      if (c != u' ' || !texto.endsWith(u' ')) texto += c;
    if (largura < 1) largura = 1;

    // Positions count from 1, as the window of a line runs from `início` to `fim`.
    const qsizetype tamanho = texto.size();
    auto em = [&](qsizetype posição) { return texto.at(posição - 1); };
    std::vector<QString> linhas;
    std::vector<bool> quebras;
    qsizetype início = 1;
    qsizetype fim = largura;
    while (início <= tamanho) {
      qsizetype quebra = 0;
      bool retorno = false;
      for (qsizetype j = início; j <= std::min(fim, tamanho); ++j) {
        const QChar c = em(j);
        if (c == u' ') quebra = j - 1;
        if (c == u'.') quebra = j;
        if (c == u'\r') {
          quebra = j - 1;
          retorno = true;
          break;
        }
      }
      bool cortada = false;
      QString linha;
      if (retorno) {
        linha = vb::Trim(vb::Mid(texto, início, quebra - início + 1));
      } else if (tamanho - início + 1 < largura) {
        linhas.push_back(vb::Trim(vb::Mid(texto, início)));
        quebras.push_back(false);
        break;
      } else if (quebra < início) {
        // No blank, full stop or carriage return within the width: the word is cut there.
        linha = vb::Mid(texto, início, largura);
        quebra = início + largura - 1;
        cortada = true;
      } else {
        linha = vb::Trim(vb::Mid(texto, início, quebra - início + 1));
      }
      linhas.push_back(linha);
      quebras.push_back(retorno);

      // The next line starts at the first character that is no separator; after a cut word, full
      // stops belong to the text and stay.
      ++quebra;
      while (quebra <= tamanho && Separador(em(quebra)) && !(cortada && em(quebra) == u'.')) ++quebra;
      início = quebra;
      fim = início + largura;
    }

    // Every line but the last and those ended by a carriage return fills the width.
    for (std::size_t i = 0; i + 1 < linhas.size(); ++i)
      if (!quebras[i] && !linhas[i].isEmpty()) linhas[i] = Justifica(linhas[i], largura);

    // Only the lines with text count (a carriage return at the very start leaves an empty one).
    std::size_t n = 0;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
      if (linhas[i].isEmpty()) continue;
      ++n;
      if (n >= var_Linhas_Parágrafo.size()) {
        var_Linhas_Parágrafo.resize(n + 1);
        var_Quebra_Linha_Parágrafo.resize(n + 1);
      }
      var_Linhas_Parágrafo[n] = linhas[i];
      var_Quebra_Linha_Parágrafo[n] = quebras[i];
    }
    var_Quantidade_Linhas_Parágrafo = static_cast<std::int32_t>(n);
  } catch (const vb::Error& e) {
    Trata_Erro(e.number, e.description, __LINE__, kMódulo, QStringLiteral("Edita_Parágrafo"));
  }

  for (std::int32_t i = 1; i <= var_Quantidade_Linhas_Parágrafo; ++i) {
    if (imprimir) {
      Imprime(var_Linhas_Parágrafo[i], 0, false);
    } else if (gravar) {
      Prossegue(kMódulo, QStringLiteral("Edita_Parágrafo"), __LINE__,
                [&] { Grava_Linha_Rtf(var_Linhas_Parágrafo[i]); });
    }
  }
}

QString Formata_Expressão(double valor, std::int32_t largura, std::int32_t decimais, bool moeda) {
  Ponteiro ponteiro("Processamento.Ico");
  if (decimais < 0) decimais = 0;
  const double inteiro = std::floor(valor);
  QString literal;
  if (moeda) {
    const int d = Lennum(inteiro);
    largura -= 5;
    if (decimais != 0) largura -= decimais + 1;
    if (d >= 1 && d <= 9) largura += 3 - (d + (d - 1) / 3);
    if (largura < 0) largura = 0;
    literal = QStringLiteral("R$") + vb::Space(largura);
  }
  QString número = Número_Formatado(valor, decimais, decimais != 0 && inteiro == 0);
  // A negative number carries its sign in front of the literal part, as Format puts it.
  QString resultado = número.startsWith(u'-') ? u'-' + literal + número.mid(1) : literal + número;
  if (resultado.size() < largura) resultado = vb::Space(largura - resultado.size()) + resultado;
  if (vb::Trim(resultado).isEmpty()) resultado = vb::Space(largura - 1) + u'0';
  return resultado;
}
