#pragma once
// What the about and exit windows show alike: the program's title and version, the maker's mail
// address and web site (a click opens them), and the credit line ending with the current year.
// Neither window has an icon, a help page or a quotation key.
#include <QLabel>
#include <functional>

#include "platform/desktop/form.h"

class QGridLayout;

// A label that answers a click, as the maker's links do.
class Rótulo_Link : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onClick;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class Janela_de_Identificação : public desktop::Form {
 public:
  void lblEmail_Click();
  void lblSite_Click();

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  Rótulo_Link* lblEmail;
  QLabel* Label5;
  Rótulo_Link* lblSite;
  QLabel* Label3;

 protected:
  Janela_de_Identificação(const QString& nome, QWidget* parent);
  // The window's own name in var_Rotina_Atual, no icon, its title, the title and version labels
  // and the credit line; no duplicate box and no search text from here on.
  void Carrega(const QString& título);
  // The grid the window's own controls go into, below the identification.
  QGridLayout* grade;
};
