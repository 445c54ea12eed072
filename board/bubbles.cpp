// Bubbles and sugar boxes; their reactions to a clear come with their own behaviour.
#include "board/GameKernel.h"

void GameKernel::clearPaoPao(int, int) {}
void GameKernel::doSugar(int, int) {}
