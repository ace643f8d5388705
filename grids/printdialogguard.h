// SPDX-License-Identifier: Apache-2.0
// Qt's print dialog, made safe for printing into a file. On its own it
// judges the file name by opening the file for appending when Print is
// pressed: a FIFO there blocks the program for good, a device or a link to
// another user's file passes, and opening and closing a store's file drops
// the store's locks. Its file-name box also completes over a model of the
// home folder, which reads every entry's type. The guard takes the Print
// button, the file-name box and its browse button over: a file name is
// judged by our rules without opening anything, refused with the reason
// (the dialog stays open), asked about before an existing file is
// replaced, and chosen through the prompter's Save dialog; printing on a
// printer goes on to Qt's own checks, which open no file.
#pragma once

class QPrintDialog;

namespace quillon {

// False when the dialog is not built the way the guard knows; the caller
// must then not offer printing into a file in it.
bool guardPrintToFile(QPrintDialog &dialog);

} // namespace quillon
