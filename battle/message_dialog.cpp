// The message dialog's state in the game object; its drawing lives with the
// text and pixel routines it uses.
#include "battle/message_dialog.h"

#include "battle/game_object.h"

void GameObject::OpenMessageDialog(int32_t width, int32_t textId, int32_t lines, const char* firstCaption,
                                   DialogAction firstAction, const char* secondCaption, DialogAction secondAction) {
    MessageDialog& d = messageDialog;
    d.width = width;
    d.textId = textId;
    d.lineCount = lines;
    d.firstCaption = firstCaption;
    d.firstAction = firstAction;
    d.secondCaption = secondCaption;
    d.secondAction = secondAction;
    d.open = 1;
    d.pressedButton = 0;
    // Until the first frame draws them the old rectangles are not there.
    d.buttonCount = 0;
    typewriterCounter = 0;
}

void GameObject::CloseMessageDialog() { messageDialog.open = 0; }

void DismissMessageDialog() { gGame.CloseMessageDialog(); }
