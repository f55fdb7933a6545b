#include "database/frmAtualiza_Versão.h"

frmAtualiza_Versão::frmAtualiza_Versão(QWidget* parent)
    : desktop::Form(QStringLiteral("frmAtualiza_Versão"), parent) {}

// The start-up run is not in place yet: the window closes at once.
void frmAtualiza_Versão::Form_Load() { Unload(); }
