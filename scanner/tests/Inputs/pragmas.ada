pragma Ada_95;
pragma List (Off);
