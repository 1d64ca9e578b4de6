#pragma once

// In a folder of the UI layer: accepted.
