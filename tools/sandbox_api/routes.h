#pragma once

namespace tallora::sandbox {

class SandboxServer;

// Adds every route of the sandbox API. Each feature keeps its routes in its own
// file (`install...Routes`) and is listed once in routes.cpp.
void installRoutes(SandboxServer& server);

}  // namespace tallora::sandbox
