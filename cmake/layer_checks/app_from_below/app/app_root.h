#pragma once
// Stands for the app's composition root, which nothing below it may include.
