6 de 45 Australia
