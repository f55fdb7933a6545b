#pragma once
// The custom mouse pointer while a procedure works: pointer 99 with one of the program's own icons,
// back to the default when the procedure ends, however it ends.
#include <QString>

#include "platform/desktop/app.h"
#include "platform/desktop/desktop.h"

namespace desktop {

class BusyPointer {
 public:
  // `icon` is relative to the program folder, written either way: "Ícones\\Processamento.Ico".
  explicit BusyPointer(const QString& icon) { SetMousePointer(vbCustom, App::File(icon)); }
  ~BusyPointer() { SetMousePointer(vbDefault); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace desktop
