// Placeholder until the material table lands.
#pragma once

void initRecognizers();
