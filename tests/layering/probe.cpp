// SPDX-License-Identifier: Apache-2.0
// One include, named by the build: whether the library this file is built
// against can reach that header.
#include QUILLON_PROBE_HEADER
