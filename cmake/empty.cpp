// libzolk.so is made of the game archive alone; this unit only gives the target a source.
