// SPDX-License-Identifier: Apache-2.0
// Tree node kinds, told by image number as everywhere in the program.
#pragma once

namespace quillon::node {

constexpr int Store = 1;
constexpr int Root = 2;
constexpr int FolderNoAgents = 6;
constexpr int FolderWithAgents = 7;
constexpr int FolderNoRights = 18;
constexpr int ScriptAgent = 19;
constexpr int RoutingAgent = 20;
constexpr int OtherAgent = 21;

constexpr bool isAgent(int image) { return image >= ScriptAgent; }

} // namespace quillon::node
