#pragma once

// In a folder no layer names: the configure step must refuse it.
