#pragma once

// Registers the built-in resources (interface description, About page). They
// live in a static library, so their registration is pulled in by this call;
// calling it again does no harm.
void InitBuiltInResources();
