// What Qt draws itself speaks Portuguese once the programs' start has loaded Qt's own translation:
// a text box's context menu, the buttons of the input box and of a message box, the file picker.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "platform/desktop/system.h"

namespace {

QStringList textsOf(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);  // without the shortcut
  return texts;
}

TEST(PlatformTranslations, AMissingFileChangesNothingAndStopsNothing) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  EXPECT_FALSE(desktop::InstallPlatformTranslations(QStringList{empty.path(), empty.path() + "/nada"}));
  EXPECT_FALSE(desktop::InstallPlatformTranslations(QStringList{}));
}

TEST(PlatformTranslations, TheStandardMenusButtonsAndPickerSpeakPortuguese) {
  // As each program does at its start; a second call changes nothing.
  ASSERT_TRUE(desktop::InstallPlatformTranslations());
  EXPECT_TRUE(desktop::InstallPlatformTranslations());

  QLineEdit caixa;
  caixa.setText(QStringLiteral("texto"));
  const std::unique_ptr<QMenu> menu(caixa.createStandardContextMenu());
  const QStringList itens = textsOf(*menu);
  EXPECT_TRUE(itens.contains(QStringLiteral("&Desfazer"))) << itens.join(u'|').toStdString();
  EXPECT_TRUE(itens.contains(QStringLiteral("&Refazer"))) << itens.join(u'|').toStdString();
  EXPECT_TRUE(itens.contains(QStringLiteral("Selecionar tudo"))) << itens.join(u'|').toStdString();
  for (const char* inglês : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"})
    EXPECT_FALSE(itens.contains(QString::fromLatin1(inglês))) << inglês;

  // The input box the verification's word prompt is.
  QInputDialog entrada;
  entrada.show();  // its buttons are made when it is first shown
  auto* botões = entrada.findChild<QDialogButtonBox*>();
  ASSERT_NE(botões, nullptr);
  ASSERT_NE(botões->button(QDialogButtonBox::Cancel), nullptr);
  EXPECT_EQ(botões->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
  entrada.hide();

  QMessageBox caixaMensagem(QMessageBox::Question, QStringLiteral("Quiribo"), QStringLiteral("?"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(caixaMensagem.button(QMessageBox::Yes)->text(), QStringLiteral("&Sim"));
  EXPECT_EQ(caixaMensagem.button(QMessageBox::No)->text(), QStringLiteral("&Não"));
  EXPECT_EQ(caixaMensagem.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancelar"));

  // The picker of the adaptation imports, as Qt draws it.
  QFileDialog picker(nullptr, QStringLiteral("Importar"));
  picker.setOption(QFileDialog::DontUseNativeDialog);
  picker.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList rótulos;
  for (const QLabel* rótulo : picker.findChildren<QLabel*>()) rótulos << rótulo->text();
  EXPECT_TRUE(rótulos.contains(QStringLiteral("Procurar em:"))) << rótulos.join(u'|').toStdString();
  EXPECT_TRUE(rótulos.contains(QStringLiteral("&Nome do arquivo:"))) << rótulos.join(u'|').toStdString();
  EXPECT_EQ(picker.labelText(QFileDialog::Reject), QStringLiteral("Cancelar"));
}

}  // namespace
