/*
 * Creates bubbles by handing kind and level to the build template.
 */
#include "board/PaoPao.h"

PaoPao* PaoPao::create(int newKind, int newLevel) { return build<PaoPao>(newKind, newLevel); }

