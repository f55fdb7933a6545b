/*
 * Builds the controls that two windows have in common and fills in their texts in a second step.
 * The constructor creates the labels and the grid, and Carrega later writes whatever depends on
 * the program or the clock. A click on a link runs from the label's mouse event through onClick to
 * the window's own click method.
 */
#include "main/identificação.h"

#include <QGridLayout>
#include <QIcon>
#include <QMouseEvent>

#include "platform/desktop/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/desktop.h"
#include "shared/ajuda.h"
#include "shared/estado.h"
#include "comum/fabricante.h"

using namespace Funções_Públicas;

// The release counts only with the left button and inside the label, so dragging off the link
// before letting go cancels the click. A label without a handler ignores it.
void Rótulo_Link::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick) onClick();
}

Janela_de_Identificação::Janela_de_Identificação(const QString& nome, QWidget* parent) : desktop::Form(nome, parent) {
  setQuotationKey(false);
  // Returns the control with its own pointer type, so creation, naming and assignment fit on one
  // line.
  auto nomeia = [](auto* controle, const char* nome) {
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
  };
  Image1 = nomeia(new QLabel(this), "Image1");
  Image1->setPixmap(desktop::ProgramIcon(App::File(QStringLiteral("Ícones\\Norvale Ruverovozod.Ico"))).pixmap(64, 64));
  Label1 = nomeia(new QLabel(this), "Label1");
  // The size derives from the label's current font: 9 points become 18.
  QFont título = Label1->font();
  título.setPointSize(título.pointSize() * 2);
  título.setBold(true);
  Label1->setFont(título);
  Label2 = nomeia(new QLabel(this), "Label2");
  Label4 = nomeia(new QLabel(QStringLiteral("Clique no e-mail abaixo para contactar-nos (e-mail / MSN):"), this), "Label4");
  lblEmail = nomeia(new Rótulo_Link(Fabricante::Endereço_Email, this), "lblEmail");
  Label5 = nomeia(new QLabel(QStringLiteral("Clique no endereço abaixo para visitar nosso site:"), this), "Label5");
  lblSite = nomeia(new Rótulo_Link(Fabricante::Endereço_Site, this), "lblSite");
  Label3 = nomeia(new QLabel(this), "Label3");
  for (Rótulo_Link* link : {lblEmail, lblSite}) {
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
  }
  lblEmail->onClick = [this] { lblEmail_Click(); };
  lblSite->onClick = [this] { lblSite_Click(); };

  // Rows 0 to 6 are taken here, so a derived window's own controls start at row 7.
  grade = new QGridLayout(this);
  grade->addWidget(Image1, 0, 0, 2, 1);
  grade->addWidget(Label1, 0, 1);
  grade->addWidget(Label2, 1, 1);
  grade->addWidget(Label4, 2, 0, 1, 2);
  grade->addWidget(lblEmail, 3, 0, 1, 2);
  grade->addWidget(Label5, 4, 0, 1, 2);
  grade->addWidget(lblSite, 5, 0, 1, 2);
  grade->addWidget(Label3, 6, 0, 1, 2);
}

void Janela_de_Identificação::Carrega(const QString& título) {
  var_Rotina_Atual = Name();
  setWindowIcon(QIcon());
  setWindowTitle(título);
  Label1->setText(App::Title());
  Label2->setText(QStringLiteral("versão ") + App::Version());
  // These variables are shared with other windows, so values left by an earlier one are cleared.
  var_Exibe_Duplicidade = false;
  var_Instrução_SQL.clear();
  Label3->setText(QStringLiteral("Desenvolvido por Norvale Ruverovozod - Todos os direitos reservados © ") +
                  QString::number(desktop::Date().year()));
}

void Janela_de_Identificação::lblEmail_Click() { Envia_Email_ao_Tadeno(*this); }
void Janela_de_Identificação::lblSite_Click() { Visita_Site_da_Norvale_Roziraática(*this); }
