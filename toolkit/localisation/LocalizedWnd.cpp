/*
 * Leaves creation to Window and narrows its result to -1 or 0.
 */
#include "toolkit/localisation/LocalizedWnd.h"

int CLocalizedWnd::OnCreate(CREATESTRUCT* cs)
{
    return Window::OnCreate(cs) == -1 ? -1 : 0;
}
